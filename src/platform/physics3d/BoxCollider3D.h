#pragma once
// A box collider: Size is the full size along the object's local axes, before scale.
#include "platform/core/PhysicalLimits.h"
#include "platform/physics3d/Collider3D.h"

class BoxCollider3D : public Collider3D {
 public:
  static constexpr const char* ClassName = "BoxCollider3D";
  using Base = Collider3D;

  Tracked<Vec3> Size = Vec3{1, 1, 1};

  Shape3D WorldShape() const override;

  static void Describe(ClassBuilder<BoxCollider3D>& c) {
    c.Field("Size", &BoxCollider3D::Size, {0, PhysicalLimits::MaxSize});
  }
};
