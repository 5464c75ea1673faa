#include "game/camera/BackgroundController.h"

#include "platform/core/SceneObject.h"

void BackgroundController::OnCreate() { _instance = Ref<BackgroundController>(this); }

void BackgroundController::ShowEpisode(int episode) {
  for (const Backgrounds& record : Episodes)
    for (const auto& ref : record.Background)
      if (SceneObject* o = ref.Get()) o->SetActive(record.Episode == episode);
}
