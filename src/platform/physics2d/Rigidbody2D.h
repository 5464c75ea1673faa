#pragma once
// A body the 2D world moves. Its shape is made of the colliders on its object and on
// descendants that have no body of their own. The world reads the object's pose before each
// step (so moving the object teleports the body) and writes the body's pose back after it.
//
// While its object is inactive the body is out of the world: it neither moves nor collides.
// It comes back at rest, where its object then is; a velocity set while it was out is kept
// for its return, so a pooled copy can be aimed before it is activated.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/PhysicalLimits.h"

class Physics2D;
struct Body2DProxy;

class Rigidbody2D : public Component {
 public:
  static constexpr const char* ClassName = "Rigidbody2D";
  using Base = Component;
  ~Rigidbody2D() override;

  // Kilograms, spread over the colliders by their area. Content gives at least MinMass;
  // less set by game code is taken as MinMass.
  // Settings are tracked: the world compares them with what it built only after a write.
  Tracked<float> Mass = 1.0f;
  static constexpr float MinMass = 1e-3f;
  Tracked<float> GravityScale = 1.0f;
  // Moved only by its velocity and by game code; forces and gravity do not act on it, and
  // it collides only with bodies that are not kinematic.
  Tracked<bool> IsKinematic = false;
  // Swept against every other body, not only scenery, so it cannot pass through a thin
  // body between two steps. For fast projectiles; it costs a little more per step.
  Tracked<bool> IsBullet = false;
  Tracked<bool> FreezeRotation = false;
  Tracked<float> Drag = 0.0f;             // per second, slows the linear velocity
  Tracked<float> AngularDrag = 0.05f;     // per second, slows the spin (so rolling bodies come to rest)

  // Units per second. Outside the world the velocity is kept until the body joins again.
  // Read often (the settle scan reads every body each frame): kept here, written back by
  // the world after each step for every body that moved.
  Vec2 Velocity() const { return _velocity; }
  void SetVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise.
  float AngularVelocity() const { return _angularVelocity; }
  void SetAngularVelocity(float degreesPerSecond);
  // Continuous forces (newtons) and torques (newton metres), summed and applied over the
  // next step: each changes the velocity by force / mass * step. Not kept by a body that
  // is out of the world, and ignored by a kinematic one.
  void AddForce(Vec2 force);
  void AddTorque(float torque);
  // The body's pose: its object's world position and turn about z in degrees.
  Vec2 Position() const;
  float Rotation() const;
  bool InWorld() const { return _proxy != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Rigidbody2D>& c) {
    using L = PhysicalLimits;
    c.Field("Mass", &Rigidbody2D::Mass, {MinMass, L::MaxMass})
        .Field("GravityScale", &Rigidbody2D::GravityScale, {-L::MaxGravityScale, L::MaxGravityScale})
        .Field("IsKinematic", &Rigidbody2D::IsKinematic)
        .Field("IsBullet", &Rigidbody2D::IsBullet)
        .Field("FreezeRotation", &Rigidbody2D::FreezeRotation)
        .Field("Drag", &Rigidbody2D::Drag, {0, L::MaxDrag})
        .Field("AngularDrag", &Rigidbody2D::AngularDrag, {0, L::MaxDrag});
  }

 private:
  friend class Physics2D;
  Physics2D* _world = nullptr;
  Body2DProxy* _proxy = nullptr;  // set by the world while the body is in it
  Vec2 _velocity;
  float _angularVelocity = 0;     // degrees per second
  Vec2 _force;                    // summed until the next step
  float _torque = 0;
};
