#pragma once
// A circle of Radius around the object's position plus Offset; the radius grows with the
// larger of the object's x and y scale.
#include "platform/core/PhysicalLimits.h"
#include "platform/physics2d/Collider2D.h"

class CircleCollider2D : public Collider2D {
 public:
  static constexpr const char* ClassName = "CircleCollider2D";
  using Base = Collider2D;

  Tracked<float> Radius = 0.5f;

  void GetShape(Shape2D& out) const override;
  bool HasShape(const Shape2D& shape, Shape2D& scratch) const override;

  static void Describe(ClassBuilder<CircleCollider2D>& c) {
    c.Field("Radius", &CircleCollider2D::Radius, {0, PhysicalLimits::MaxSize});
  }
};
