#pragma once
// A background layer that follows the main camera sideways by a fraction of its movement:
// the layer moves by the camera's horizontal step divided by ParallaxFactor, so a factor of 2
// moves it half as far (it seems farther away), 1 keeps it still on the screen, and a
// negative factor moves it the other way.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class ParallaxScrolling : public Behaviour {
 public:
  static constexpr const char* ClassName = "ParallaxScrolling";
  using Base = Behaviour;

  float ParallaxFactor = 1;  // must not be 0: such a layer stands still and says so

  void OnStart() override;
  // After the frame's updates, routines and tweens, so it sees where the camera ended up.
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<ParallaxScrolling>& c) {
    c.Field("ParallaxFactor", &ParallaxScrolling::ParallaxFactor);
  }

 private:
  Vec3 _position;  // the main camera's position at the previous step
  bool _hasPosition = false;
};
