#pragma once
// Keeps a fast 3D body from passing through thin colliders between physics steps. After each
// step it casts a ray along the way the body came; a solid collider on the way puts the body
// back just in front of it (its velocity untouched), a trigger on the way is told the body
// entered it. Needs a Rigidbody3D and a collider on the same object; without either it logs
// one error at start and does nothing.
#include "platform/core/Event.h"
#include "platform/physics3d/Collider3D.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody3D.h"

class DontGoThroughThings : public Behaviour {
 public:
  static constexpr const char* ClassName = "DontGoThroughThings";
  using Base = Behaviour;
  // The message a trigger's object receives, with the body's collider as its argument.
  static constexpr const char* TriggerEnterMessage = "OnTriggerEnter";

  // Layers the ray tests, one bit per layer. Leave the body's own layer out so that other
  // bodies like it do not stop it; its own colliders are never hit.
  int32_t LayerMask = -1;
  // Fraction of the smallest half-extent by which a corrected body overlaps what it hit;
  // rarely needs changing.
  float SkinWidth = 0.1f;

  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<DontGoThroughThings>& c) {
    c.Field("LayerMask", &DontGoThroughThings::LayerMask).Field("SkinWidth", &DontGoThroughThings::SkinWidth);
  }

 private:
  void Subscribe();
  void AfterStep();

  float _minimumExtent = 0;
  float _partialExtent = 0;
  float _sqrMinimumExtent = 0;
  Vec3 _previousPosition;
  Ref<Rigidbody3D> _myBody;
  Ref<Collider3D> _myCollider;
  Physics3D* _world = nullptr;
  bool _ready = false;  // started with everything it needs
  Event<float>::Token _stepToken;
};
