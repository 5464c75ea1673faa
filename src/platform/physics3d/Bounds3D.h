#pragma once
// An axis-aligned box in world space, given by its centre and half-extents (metres).
#include "platform/core/Math.h"

struct Bounds3D {
  Vec3 Center;
  Vec3 Extents;  // half the size along each world axis; never negative

  Vec3 Size() const { return Extents * 2.0f; }
  Vec3 Min() const { return Center - Extents; }
  Vec3 Max() const { return Center + Extents; }
  bool Contains(Vec3 p) const {
    Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};
