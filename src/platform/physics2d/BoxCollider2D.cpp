#include "BoxCollider2D.h"

void BoxCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Box;
  out.Offset = Offset;
  out.Radius = 0;
  out.Size = Size;
  out.Points.clear();
}
