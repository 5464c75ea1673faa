#pragma once
// Ends a timed effect (a full-screen picture, a hit marker, a smoke puff): when its object
// is switched on it deactivates it again after EffectTime, which also gives a pooled copy
// back to its pool.
#include "platform/core/Component.h"

class MlgEffect : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgEffect";
  using Base = Behaviour;

  float EffectTime = 1;  // seconds

  void Deactivate();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<MlgEffect>& c) {
    c.Field("EffectTime", &MlgEffect::EffectTime).Method("Deactivate", &MlgEffect::Deactivate);
  }
};
