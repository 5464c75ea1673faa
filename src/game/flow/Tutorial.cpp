#include "game/flow/Tutorial.h"

#include "platform/animation/Animation.h"
#include "platform/core/SceneObject.h"
#include "utils/AppRuntime.h"

void Tutorial::Describe(ClassBuilder<Tutorial>& c) {
  c.Requires<VideoPlayer>()
      .Field("Delay", &Tutorial::Delay)
      .Field("UiObjects", &Tutorial::UiObjects)
      .Method("Show", &Tutorial::Show)
      .Method("Close", &Tutorial::Close);
}

void Tutorial::Show() { Owner().SetActive(true); }

void Tutorial::Close() { Owner().SetActive(false); }

void Tutorial::OnCreate() { _video = Ref<VideoPlayer>(GetComponent<VideoPlayer>()); }

void Tutorial::OnEnable() {
  SetUiActive(false);
  const VideoPlayer* video = _video.Get();
  const float length = video ? video->Length() : 0.0f;
  // Hosted by the runtime, not by this object, so the close still comes if the tutorial was
  // closed early and shown again: that earlier call closes the new showing ahead of time.
  Ref<SceneObject> self(&Owner());
  AppRuntime::Invoke(
      [self] {
        if (SceneObject* o = self.Get()) o->SetActive(false);
      },
      Delay + length);
}

void Tutorial::OnDisable() { SetUiActive(true); }

void Tutorial::SetUiActive(bool active) {
  for (const auto& ref : UiObjects)
    if (SceneObject* o = ref.Get()) o->SetActive(active);
}
