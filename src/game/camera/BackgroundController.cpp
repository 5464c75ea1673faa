#include "game/camera/BackgroundController.h"

#include "game/flow/GameController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void BackgroundController::OnCreate() { _instance = Ref<BackgroundController>(this); }

void BackgroundController::OpenLevel(int /*level*/) {
  GameController* controller = GameController::Instance();
  if (!controller) {
    Log::Error("BACKGROUNDS: [" + LogName() + "] there is no GameController to tell the episode");
    return;
  }
  const int episode = controller->SceneryEpisode();
  for (const Backgrounds& record : Episodes)
    for (const auto& ref : record.Background)
      if (SceneObject* o = ref.Get()) o->SetActive(record.Episode == episode);
}
