#include "platform/physics2d/EdgeCollider2D.h"

void EdgeCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Edge;
  out.Offset = Offset;
  out.Radius = 0;
  out.Size = {};
  out.Points = Points;
}
