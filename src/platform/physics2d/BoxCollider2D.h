#pragma once
// A rectangle of Size (full width and height) centred on the object's position plus Offset,
// turned and scaled with the object.
#include "platform/core/PhysicalLimits.h"
#include "platform/physics2d/Collider2D.h"

class BoxCollider2D : public Collider2D {
 public:
  static constexpr const char* ClassName = "BoxCollider2D";
  using Base = Collider2D;

  Tracked<Vec2> Size = Vec2{1, 1};

  void GetShape(Shape2D& out) const override;
  bool HasShape(const Shape2D& shape, Shape2D& scratch) const override;

  static void Describe(ClassBuilder<BoxCollider2D>& c) {
    c.Field("Size", &BoxCollider2D::Size, {0, PhysicalLimits::MaxSize});
  }
};
