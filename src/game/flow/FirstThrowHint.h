#pragma once
// Shows a new player what to do in the first level, until its first throw: the Tap hint while
// the game waits for the tap that brings the bird up, the Pull hint while that bird waits on
// the slingshot. Both stay hidden after the throw, until the level is opened again.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class FirstThrowHint : public Behaviour {
 public:
  static constexpr const char* ClassName = "FirstThrowHint";
  using Base = Behaviour;

  int Level = 1;  // the level that shows the hints
  Ref<SceneObject> Tap;
  Ref<SceneObject> Pull;

  void OnUpdate() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<FirstThrowHint>& c) {
    c.Field("Level", &FirstThrowHint::Level).Field("Tap", &FirstThrowHint::Tap).Field("Pull", &FirstThrowHint::Pull);
  }

 private:
  void Show(bool tap, bool pull);

  bool _thrown = false;
};
