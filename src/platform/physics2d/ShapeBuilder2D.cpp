// Turning a collider's shape into Box2D shapes on the body it moves with.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2DImpl.h"

namespace {
// Box2D welds points closer than its linear slop (0.005 m); shorter edges and thinner
// pieces than these would be welded away.
constexpr float MinEdge = 0.006f;
constexpr float MinArea = 1e-5f;
// Metres from its body a shape may reach. Box2D's world ends 100 km from the origin (its
// B2_HUGE) and asserts on a shape past it; content keeps each size and position well inside,
// but a scale times a size, or scales nested, can still multiply past. This leaves room for
// the body to stand anywhere content may put it.
constexpr float MaxReach = 40000;

bool WithinReach(Vec2 p) { return std::fabs(p.x) <= MaxReach && std::fabs(p.y) <= MaxReach; }  // false for NaN

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Lists reused from build to build: colliders are rebuilt in play (a bird's radius changes
// as it is thrown), always on the main thread, before the step.
struct Scratch {
  std::vector<Vec2> points, kept, triangles;
  std::vector<size_t> idx;
};
Scratch& Room() {
  static Scratch room;
  return room;
}

float SignedArea(std::span<const Vec2> p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
  return a * 0.5f;
}

// Drops points that lie on top of the one before (and the last if it repeats the first).
void DropRepeats(std::vector<Vec2>& p, bool closed) {
  std::vector<Vec2>& kept = Room().kept;
  kept.clear();
  for (Vec2 v : p)
    if (kept.empty() || Vec2::Distance(kept.back(), v) >= MinEdge) kept.push_back(v);
  while (closed && kept.size() > 1 && Vec2::Distance(kept.front(), kept.back()) < MinEdge) kept.pop_back();
  p.swap(kept);
}

// Counter-clockwise outline.
bool IsConvex(const std::vector<Vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    Vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if (Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Ear clipping of a counter-clockwise simple outline; false when no ear is left to cut,
// which is what an outline that crosses itself comes to.
bool Triangulate(const std::vector<Vec2>& p, std::vector<Vec2>& triangles) {
  std::vector<size_t>& idx = Room().idx;
  idx.resize(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  while (idx.size() > 3) {
    bool cut = false;
    for (size_t i = 0; i < idx.size() && !cut; ++i) {
      const size_t n = idx.size();
      Vec2 a = p[idx[(i + n - 1) % n]], b = p[idx[i]], c = p[idx[(i + 1) % n]];
      if (Cross(b - a, c - b) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        const size_t j = idx[k];
        if (j == idx[(i + n - 1) % n] || j == idx[i] || j == idx[(i + 1) % n]) continue;
        if (InTriangle(p[j], a, b, c)) empty = false;
      }
      if (!empty) continue;
      triangles.insert(triangles.end(), {a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) return false;
  }
  triangles.insert(triangles.end(), {p[idx[0]], p[idx[1]], p[idx[2]]});
  return true;
}

struct ShapeMaker {
  Collider2DProxy& proxy;
  b2BodyId target;

  b2ShapeDef Def() const {
    b2ShapeDef def = b2DefaultShapeDef();
    def.density = 1;  // the body's mass is set afterwards; this only spreads it by area
    def.material.friction = proxy.friction;
    def.material.restitution = proxy.bounciness;
    def.isSensor = proxy.trigger;
    // Every shape reports its touches, and is seen by triggers (a trigger sees triggers too).
    def.enableContactEvents = true;
    def.enableSensorEvents = true;
    def.updateBodyMass = false;  // once for all the shapes, by the world
    def.userData = &proxy;
    return def;
  }

  // A convex piece of up to B2_MAX_POLYGON_VERTICES points; slivers are left out.
  void AddConvex(const Vec2* p, size_t n) {
    if (std::fabs(SignedArea({p, n})) < MinArea) return;
    b2Vec2 v[B2_MAX_POLYGON_VERTICES];
    for (size_t i = 0; i < n; ++i) v[i] = ToB2(p[i]);
    const b2Hull hull = b2ComputeHull(v, static_cast<int>(n));
    if (hull.count < 3) return;  // flatter than Box2D's tolerance: a sliver too
    const b2Polygon polygon = b2MakePolygon(&hull, 0);
    const b2ShapeDef def = Def();
    proxy.shapes.push_back(b2CreatePolygonShape(target, &def, &polygon));
  }

  void Fail(const std::string& what) {
    Log::Error("PHYSICS2D: [" + proxy.collider->LogName() + "] " + what + "; the collider is left out");
  }

  // False, with the line, when a point of the shape lies past MaxReach (or is no number).
  bool InReach(std::span<const Vec2> p) {
    if (std::all_of(p.begin(), p.end(), WithinReach)) return true;
    Fail("the shape reaches past the world's edge (a scale or size too large)");
    return false;
  }

  void AddOutline(std::vector<Vec2>& p) {
    if (!InReach(p)) return;
    DropRepeats(p, true);
    const float area = p.size() >= 3 ? SignedArea(p) : 0;
    if (std::fabs(area) < MinArea) return Fail("the outline has no area (fewer than 3 distinct points)");
    if (area < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= B2_MAX_POLYGON_VERTICES && IsConvex(p)) return AddConvex(p.data(), p.size());
    std::vector<Vec2>& triangles = Room().triangles;
    triangles.clear();
    if (!Triangulate(p, triangles)) return Fail("the outline crosses itself");
    for (size_t i = 0; i < triangles.size(); i += 3) AddConvex(&triangles[i], 3);
  }

  void AddLine(std::vector<Vec2>& p) {
    if (!InReach(p)) return;
    DropRepeats(p, false);
    if (p.size() < 2) return Fail("the line has fewer than 2 distinct points");
    // Separate two-sided segments: a chain would collide from one side only.
    const b2ShapeDef def = Def();
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const b2Segment segment{ToB2(p[i]), ToB2(p[i + 1])};
      proxy.shapes.push_back(b2CreateSegmentShape(target, &def, &segment));
    }
  }
};
}  // namespace

RelativePose2D RelativePoseOf(const SceneObject& collider, const SceneObject& frame) {
  RelativePose2D pose;
  for (const SceneObject* o = &collider; o && o != &frame; o = o->Parent()) {
    const float a = o->LocalRotation().AngleZ() * DegToRad;
    const Vec3 s = o->LocalScale();
    const Vec3 t = o->LocalPosition();
    const float l[6] = {std::cos(a) * s.x, std::sin(a) * s.x, -std::sin(a) * s.y, std::cos(a) * s.y, t.x, t.y};
    const float* m = pose.m;
    // pose = l * pose: this object's local transform applied after those below it.
    const float r[6] = {l[0] * m[0] + l[2] * m[1],        l[1] * m[0] + l[3] * m[1],
                        l[0] * m[2] + l[2] * m[3],        l[1] * m[2] + l[3] * m[3],
                        l[0] * m[4] + l[2] * m[5] + l[4], l[1] * m[4] + l[3] * m[5] + l[5]};
    std::copy(r, r + 6, pose.m);
  }
  return pose;
}

void BuildShapes2D(Collider2DProxy& proxy, b2BodyId target) {
  const Shape2D& s = proxy.shape;
  const RelativePose2D& rel = proxy.relative;
  const Vec2 frameScale = proxy.frameScale.XY();
  auto place = [&](Vec2 p) {
    Vec2 q = rel.Apply(p);
    return Vec2{q.x * frameScale.x, q.y * frameScale.y};
  };
  ShapeMaker maker{proxy, target};
  switch (s.ShapeKind) {
    case Shape2D::Kind::Circle: {
      const float sx = std::fabs(frameScale.x) * std::hypot(rel.m[0], rel.m[1]);
      const float sy = std::fabs(frameScale.y) * std::hypot(rel.m[2], rel.m[3]);
      const float radius = s.Radius * std::max(sx, sy);
      if (!(radius > 0)) return maker.Fail("the circle has no radius");
      const Vec2 centre = place(s.Offset);
      const Vec2 corners[] = {centre + Vec2{radius, radius}, centre - Vec2{radius, radius}};
      if (!maker.InReach(corners)) return;
      const b2Circle circle{ToB2(centre), radius};
      const b2ShapeDef def = maker.Def();
      proxy.shapes.push_back(b2CreateCircleShape(target, &def, &circle));
      return;
    }
    case Shape2D::Kind::Box: {
      const Vec2 h = s.Size * 0.5f;
      std::vector<Vec2>& points = Room().points;
      points.assign({place(s.Offset + Vec2{-h.x, -h.y}), place(s.Offset + Vec2{h.x, -h.y}),
                     place(s.Offset + Vec2{h.x, h.y}), place(s.Offset + Vec2{-h.x, h.y})});
      maker.AddOutline(points);
      return;
    }
    case Shape2D::Kind::Polygon:
    case Shape2D::Kind::Edge: {
      std::vector<Vec2>& points = Room().points;
      points.clear();
      for (Vec2 p : s.Points) points.push_back(place(s.Offset + p));
      if (s.ShapeKind == Shape2D::Kind::Polygon) maker.AddOutline(points);
      else maker.AddLine(points);
      return;
    }
  }
}
