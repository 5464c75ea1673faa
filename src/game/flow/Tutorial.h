#pragma once
// The tutorial video's object: while it is shown it hides the interface objects listed, and
// it closes itself once the video has had time to play, which brings them back.
#include <vector>

#include "platform/core/Component.h"

class VideoPlayer;

class Tutorial : public Behaviour {
 public:
  static constexpr const char* ClassName = "Tutorial";
  using Base = Behaviour;

  float Delay = 1.0f;  // seconds after the video's length before the tutorial closes
  std::vector<Ref<SceneObject>> UiObjects;

  // Bound to the start screen's HOW TO: shows the tutorial. Close takes it away early (the
  // Escape key).
  void Show();
  void Close();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Tutorial>& c);

 private:
  void SetUiActive(bool active);

  Ref<VideoPlayer> _video;
};
