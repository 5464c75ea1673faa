#pragma once
// Base of the 3D colliders. A collider on an object with a Rigidbody3D moves with that body;
// one without a body is fixed where its object is (and follows the object when game code
// moves it). A trigger takes part in ray casts but nothing collides with it.
#include "platform/core/Component.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/physics3d/Bounds3D.h"

class Physics3D;
struct Physics3DProxy;

// What the world builds a collider from, already scaled by its object's world scale.
struct Shape3D {
  enum class Kind { Box, Sphere };
  Kind ShapeKind = Kind::Box;
  Vec3 HalfExtents;  // box, in the object's local axes
  float Radius = 0;  // sphere
  Vec3 Offset;       // centre relative to the object's position, in the object's local axes
  bool operator==(const Shape3D&) const = default;
};

class Collider3D : public Behaviour {
 public:
  static constexpr const char* ClassName = "Collider3D";
  using Base = Behaviour;

  // Settings are tracked: the world compares them with what it built only after a write.
  Tracked<bool> IsTrigger = false;
  Tracked<Vec3> Center;  // in the object's local space, before scale

  // The world-space box around the collider, from its object's current pose and scale.
  Bounds3D Bounds() const;
  virtual Shape3D WorldShape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(ClassBuilder<Collider3D>& c) {
    c.Field("IsTrigger", &Collider3D::IsTrigger).Field("Center", &Collider3D::Center,
                                                   {-PhysicalLimits::MaxCoordinate, PhysicalLimits::MaxCoordinate});
  }

 protected:
  // The offset of Center scaled into world units, shared by the kinds of collider.
  Vec3 ScaledCenter() const;

 private:
  friend class Physics3D;
  Physics3D* _world = nullptr;
  Physics3DProxy* _proxy = nullptr;  // set by the world while the collider is in it
};
