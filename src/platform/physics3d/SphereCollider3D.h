#pragma once
// A sphere collider. A sphere stays round under uneven scale: its radius grows with the
// largest scale factor.
#include "platform/core/PhysicalLimits.h"
#include "platform/physics3d/Collider3D.h"

class SphereCollider3D : public Collider3D {
 public:
  static constexpr const char* ClassName = "SphereCollider3D";
  using Base = Collider3D;

  Tracked<float> Radius = 0.5f;  // metres, before scale

  Shape3D WorldShape() const override;

  static void Describe(ClassBuilder<SphereCollider3D>& c) {
    c.Field("Radius", &SphereCollider3D::Radius, {0, PhysicalLimits::MaxSize});
  }
};
