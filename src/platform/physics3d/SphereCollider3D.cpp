#include "platform/physics3d/SphereCollider3D.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

Shape3D SphereCollider3D::WorldShape() const {
  const Vec3 scale = Owner().LossyScale();
  // Radius 0.5 at scale (1, -3, 2) takes 3 and becomes 1.5.
  const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  Shape3D s;
  s.ShapeKind = Shape3D::Kind::Sphere;
  s.Radius = std::fabs(Radius) * largest;
  s.Offset = ScaledCenter();
  return s;
}
