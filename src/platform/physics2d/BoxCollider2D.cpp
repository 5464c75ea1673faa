#include "platform/physics2d/BoxCollider2D.h"

void BoxCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Box;
  out.Offset = Offset;
  out.Radius = 0;
  out.Size = Size;
  out.Points.clear();
}

bool BoxCollider2D::HasShape(const Shape2D& shape, Shape2D&) const {
  // What GetShape writes, compared in place.
  return shape.ShapeKind == Shape2D::Kind::Box && shape.Offset == Offset &&
         shape.Radius == 0 && shape.Size == Size && shape.Points.empty();
}
