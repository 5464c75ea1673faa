#pragma once
// A body the 3D world moves. Its shape is made of the non-trigger colliders on the same
// object; a body with none still moves but touches nothing. While its object is inactive
// the body is out of the world: it neither moves nor collides.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PhysicalLimits.h"

class Physics3D;
struct Physics3DProxy;

class Rigidbody3D : public Component {
 public:
  static constexpr const char* ClassName = "Rigidbody3D";
  using Base = Component;

  // Kilograms. Values under MinMass are taken as MinMass, so a body always moves.
  // Settings are tracked: the world compares them with what it built only after a write.
  Tracked<float> Mass = 1.0f;
  Tracked<bool> UseGravity = true;
  static constexpr float MinMass = 1e-3f;

  // The body's pose and velocity. Outside the world (inactive, or no 3D physics in the host)
  // the position is the object's and the velocity is kept until the body joins again.
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  bool InWorld() const { return _proxy != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Rigidbody3D>& c) {
    c.Field("Mass", &Rigidbody3D::Mass, {MinMass, PhysicalLimits::MaxMass}).Field("UseGravity", &Rigidbody3D::UseGravity);
  }

 private:
  friend class Physics3D;
  Physics3D* _world = nullptr;
  Physics3DProxy* _proxy = nullptr;  // set by the world while the body is in it
  Vec3 _velocity;                    // kept while out of the world
};
