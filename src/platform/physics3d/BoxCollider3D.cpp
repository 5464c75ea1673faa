#include "platform/physics3d/BoxCollider3D.h"

#include "platform/core/SceneObject.h"

Shape3D BoxCollider3D::WorldShape() const {
  const Vec3 scaled = Vec3::Scale(Size, Owner().LossyScale()) * 0.5f;
  Shape3D s;
  s.ShapeKind = Shape3D::Kind::Box;
  s.HalfExtents = {std::fabs(scaled.x), std::fabs(scaled.y), std::fabs(scaled.z)};
  s.Offset = ScaledCenter();
  return s;
}
