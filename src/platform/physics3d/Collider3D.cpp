#include "platform/physics3d/Collider3D.h"

#include "platform/core/SceneObject.h"
#include "platform/physics3d/Physics3D.h"

namespace {
Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}  // namespace

Vec3 Collider3D::ScaledCenter() const { return Vec3::Scale(Center, Owner().LossyScale()); }

Bounds3D Collider3D::Bounds() const {
  const Shape3D shape = WorldShape();
  const Quat rotation = Owner().Rotation();
  Bounds3D b;
  b.Center = Owner().Position() + rotation.Rotate(shape.Offset);
  if (shape.ShapeKind == Shape3D::Kind::Sphere) {
    b.Extents = {shape.Radius, shape.Radius, shape.Radius};
  } else {
    // Each world axis gets the reach of every turned local axis along it.
    const Vec3 h = shape.HalfExtents;
    // Absolute values keep the axes from cancelling: half-extents (2, 1, 1) turned 90 degrees
    // about z give (1, 2, 1).
    b.Extents = Abs(rotation.Rotate({1, 0, 0})) * h.x + Abs(rotation.Rotate({0, 1, 0})) * h.y +
                Abs(rotation.Rotate({0, 0, 1})) * h.z;
  }
  return b;
}

void Collider3D::OnEnable() {
  if ((_world = Physics3D::FindFor(*this))) _world->Join(*this);
}

void Collider3D::OnDisable() {
  // Null when the host had no 3D physics or the world was destroyed first.
  if (_world) _world->Leave(*this);
  _world = nullptr;
}
