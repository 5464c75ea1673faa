#pragma once
// Ends an animated full-screen effect: when its object is switched on it deactivates it
// again after EffectTime, or after its animation's first clip (less a tenth of a second,
// so the last frame is not shown twice) when UseAnimationTime is set.
#include "platform/animation/Animation.h"
#include "platform/core/Component.h"

class MlgAnim : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgAnim";
  using Base = Behaviour;

  float EffectTime = 1;
  bool UseAnimationTime = false;

  // Seconds the effect plays. With UseAnimationTime but no animator or clip to read, one
  // error line and EffectTime.
  float GetEffectTime();
  void Destroy();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<MlgAnim>& c) {
    c.Field("EffectTime", &MlgAnim::EffectTime)
        .Field("UseAnimationTime", &MlgAnim::UseAnimationTime)
        .Method("Destroy", &MlgAnim::Destroy);
  }

 private:
  Ref<Animator> _animator;
};
