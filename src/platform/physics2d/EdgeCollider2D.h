#pragma once
// An open line through Points (object space, plus Offset): ground, slopes and walls. It has
// no inside, so it only ever stops bodies as scenery or on a body. Fewer than 2 distinct
// points is logged and left out.
#include <vector>

#include "platform/core/PhysicalLimits.h"
#include "platform/physics2d/Collider2D.h"

class EdgeCollider2D : public Collider2D {
 public:
  static constexpr const char* ClassName = "EdgeCollider2D";
  using Base = Collider2D;

  // Changed in place through Points.Edit().
  Tracked<std::vector<Vec2>> Points = std::vector<Vec2>{{-0.5f, 0}, {0.5f, 0}};

  void GetShape(Shape2D& out) const override;

  static void Describe(ClassBuilder<EdgeCollider2D>& c) {
    c.Field("Points", &EdgeCollider2D::Points, {-PhysicalLimits::MaxCoordinate, PhysicalLimits::MaxCoordinate});
  }
};
