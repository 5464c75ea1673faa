#pragma once
// The real/fake switch for the targets of every level: the pigs are level content, dozens of
// objects in many files, so instead of a switch on each one this scene-wide component gives
// every active object of its tags the fake picture of its real one in the fake mode (and
// back in the real mode). Only the picture file changes; each target keeps its own size. As
// for every switched object, nothing changes until remote settings have arrived.
#include <string>
#include <vector>

#include "game/meme/MlgMasterRace.h"
#include "platform/core/Component.h"

class MlgFakeTargets : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgFakeTargets";
  using Base = Behaviour;

  std::vector<std::string> Tags{"Pig"};
  std::vector<MlgContent> Pictures;  // pairs of real and fake pictures, matched by file

  // After the frame's updates, so a target brought back or damaged in this frame is drawn
  // with the right picture.
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<MlgFakeTargets>& c) {
    c.Field("Tags", &MlgFakeTargets::Tags).Field("Pictures", &MlgFakeTargets::Pictures);
  }

 private:
  std::vector<SceneObject*> _found;  // reused every frame
};
