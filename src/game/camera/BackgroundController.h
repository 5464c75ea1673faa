#pragma once
// Switches the episodes' scenery when a level opens: the current episode's backgrounds are
// shown, every other episode's hidden.
#include <vector>

#include "game/camera/Backgrounds.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"

class BackgroundController : public Behaviour {
 public:
  static constexpr const char* ClassName = "BackgroundController";
  using Base = Behaviour;

  std::vector<Backgrounds> Episodes;

  static BackgroundController* Instance() { return _instance->Get(); }

  // Shows `episode`'s scenery, hides every other's; the screen flow says which episode a
  // level's scenery is (GameController::SceneryEpisode: the level's Background, else its
  // episode). An object listed under two episodes ends as the later record says.
  void ShowEpisode(int episode);

  void OnCreate() override;

  static void Describe(ClassBuilder<BackgroundController>& c) {
    c.Field("Episodes", &BackgroundController::Episodes).Method("ShowEpisode", &BackgroundController::ShowEpisode);
  }

 private:
  static inline RunStatic<Ref<BackgroundController>> _instance{};
};
