#pragma once
// A closed outline through Points (object space, plus Offset), in either winding. Convex or
// not: an outline the physics engine cannot take whole is cut into triangles. An outline
// with fewer than 3 distinct points, or one that cannot be cut into triangles because it
// crosses itself, is logged and left out.
#include <vector>

#include "platform/core/PhysicalLimits.h"
#include "platform/physics2d/Collider2D.h"

class PolygonCollider2D : public Collider2D {
 public:
  static constexpr const char* ClassName = "PolygonCollider2D";
  using Base = Collider2D;

  // A unit square until content gives an outline.
  // Changed in place through Points.Edit().
  Tracked<std::vector<Vec2>> Points = std::vector<Vec2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

  void GetShape(Shape2D& out) const override;

  static void Describe(ClassBuilder<PolygonCollider2D>& c) {
    c.Field("Points", &PolygonCollider2D::Points, {-PhysicalLimits::MaxCoordinate, PhysicalLimits::MaxCoordinate});
  }
};
