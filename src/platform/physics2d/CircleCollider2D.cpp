#include "platform/physics2d/CircleCollider2D.h"

void CircleCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Circle;
  out.Offset = Offset;
  out.Radius = Radius;
  // Reset because `out` is reused and shape equality compares these fields too.
  out.Size = {};
  out.Points.clear();
}

bool CircleCollider2D::HasShape(const Shape2D& shape, Shape2D&) const {
  // What GetShape writes, compared in place.
  return shape.ShapeKind == Shape2D::Kind::Circle && shape.Offset == Offset &&
         shape.Radius == Radius && shape.Size == Vec2{} && shape.Points.empty();
}
