#include "CircleCollider2D.h"

void CircleCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Circle;
  out.Offset = Offset;
  out.Radius = Radius;
  out.Size = {};
  out.Points.clear();
}
