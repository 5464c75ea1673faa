#include "platform/physics2d/PolygonCollider2D.h"

void PolygonCollider2D::GetShape(Shape2D& out) const {
  out.ShapeKind = Shape2D::Kind::Polygon;
  out.Offset = Offset;
  out.Radius = 0;
  out.Size = {};
  out.Points = Points;
}
