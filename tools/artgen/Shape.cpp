#include "tools/artgen/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float Dot(V2 a, V2 b) { return a.X * b.X + a.Y * b.Y; }
float Length(V2 a) { return std::sqrt(Dot(a, a)); }
// With y pointing down, positive degrees turn clockwise on screen: (1, 0) by 90 gives (0, 1),
// which is downward.
V2 Rotate(V2 a, float degrees) {
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {a.X * c - a.Y * s, a.X * s + a.Y * c};
}

namespace {
Bounds Around(V2 c, float r) { return {c.X - r, c.Y - r, c.X + r, c.Y + r}; }
Bounds Merge(Bounds a, Bounds b) {
  return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}
float SegmentDistance(V2 p, V2 a, V2 b) {
  const V2 pa = p - a, ba = b - a;
  const float len2 = Dot(ba, ba);
  // Clamping keeps the nearest point between the ends; a segment of no length uses its start, so a
  // capsule turns into a circle.
  const float h = len2 > 0 ? std::clamp(Dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return Length(pa - ba * h);
}
}  // namespace

Shape Circle(V2 centre, float radius) {
  return {[=](V2 p) { return Length(p - centre) - radius; }, Around(centre, radius)};
}

Shape Ellipse(V2 centre, float rx, float ry, float degrees) {
  // Scaled circle distance: exact on the axes and close enough near the rim for 1 px edges.
  const float k = std::min(rx, ry);
  return {[=](V2 p) {
            const V2 q = Rotate(p - centre, -degrees);
            const float n = Length({q.X / rx, q.Y / ry});
            return (n - 1.0f) * k;
          },
          Around(centre, std::max(rx, ry))};
}

Shape RoundBox(V2 centre, V2 half, float radius, float degrees) {
  return {[=](V2 p) {
            const V2 q = Rotate(p - centre, -degrees);
            // Measured against a box smaller by `radius`: for half extents of 10, radius 3 and q =
            // (12, 0), dx is 5 and dy is -7, so the result is 5 - 3 = 2 px outside.
            const float dx = std::abs(q.X) - half.X + radius, dy = std::abs(q.Y) - half.Y + radius;
            const float outside = Length({std::max(dx, 0.0f), std::max(dy, 0.0f)});
            return outside + std::min(std::max(dx, dy), 0.0f) - radius;
          },
          Around(centre, Length(half))};
}

Shape Capsule(V2 a, V2 b, float radius) {
  return {[=](V2 p) { return SegmentDistance(p, a, b) - radius; }, Merge(Around(a, radius), Around(b, radius))};
}

Shape Polygon(std::vector<V2> points) {
  // Needs at least one point, as the box starts from the first.
  Bounds box{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (V2 v : points) box = Merge(box, {v.X, v.Y, v.X, v.Y});
  return {[pts = std::move(points)](V2 p) {
            float d = 1e30f;
            bool inside = false;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              d = std::min(d, SegmentDistance(p, pts[j], pts[i]));
              const V2 a = pts[i], b = pts[j];
              // Counting one end of an edge but not the other keeps a shared corner from upsetting
              // the parity, and a level edge never reaches the division.
              if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
            }
            return inside ? -d : d;
          },
          box};
}

Shape Star(V2 centre, int points, float outer, float inner, float degrees) {
  std::vector<V2> v;
  for (int i = 0; i < points * 2; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    v.push_back(centre + Rotate({0, -r}, degrees + 180.0f * i / points));
  }
  return Polygon(std::move(v));
}

Shape Arc(V2 centre, float radius, float width, float from, float to) {
  const float half = width / 2;
  const V2 a = centre + Rotate({radius, 0}, -from), b = centre + Rotate({radius, 0}, -to);
  return {[=](V2 p) {
            const V2 q = p - centre;
            // atan2 gives -180 to 180, so the angle is then lifted by full turns until it reaches
            // `from`: with 205 to 335, -135 becomes 225 and falls inside.
            float ang = std::atan2(-q.Y, q.X) * 180.0f / std::numbers::pi_v<float>;
            while (ang < from) ang += 360.0f;
            if (ang <= to) return std::abs(Length(q) - radius) - half;
            return std::min(Length(p - a), Length(p - b)) - half;
          },
          Around(centre, radius + half)};
}

Shape Union(Shape a, Shape b) {
  const Bounds box = Merge(a.Box, b.Box);
  return {[da = std::move(a.Distance), db = std::move(b.Distance)](V2 p) { return std::min(da(p), db(p)); }, box};
}

Shape Union(std::vector<Shape> parts) {
  // The list must not be empty.
  Bounds box = parts.front().Box;
  for (const Shape& s : parts) box = Merge(box, s.Box);
  return {[ps = std::move(parts)](V2 p) {
            float d = 1e30f;
            for (const Shape& s : ps) {
              // Parts far from p cannot be nearest; skipping them keeps big unions fast.
              const Bounds& b = s.Box;
              const float gap = std::max({b.MinX - p.X, p.X - b.MaxX, b.MinY - p.Y, p.Y - b.MaxY});
              if (gap > d) continue;
              d = std::min(d, s.Distance(p));
            }
            return d;
          },
          box};
}

Shape Intersect(Shape a, Shape b) {
  const Bounds box{std::max(a.Box.MinX, b.Box.MinX), std::max(a.Box.MinY, b.Box.MinY), std::min(a.Box.MaxX, b.Box.MaxX),
                   std::min(a.Box.MaxY, b.Box.MaxY)};
  return {[da = std::move(a.Distance), db = std::move(b.Distance)](V2 p) { return std::max(da(p), db(p)); }, box};
}

Shape Subtract(Shape a, Shape cut) {
  return {[da = std::move(a.Distance), dc = std::move(cut.Distance)](V2 p) { return std::max(da(p), -dc(p)); }, a.Box};
}

Shape Grow(Shape s, float d) {
  // A shrink keeps the old box, which still encloses the result.
  return {[f = std::move(s.Distance), d](V2 p) { return f(p) - d; }, s.Box.Grown(std::max(d, 0.0f))};
}

Shape Translate(Shape s, V2 by) {
  const Bounds b = s.Box;
  return {[f = std::move(s.Distance), by](V2 p) { return f(p - by); },
          {b.MinX + by.X, b.MinY + by.Y, b.MaxX + by.X, b.MaxY + by.Y}};
}

Shape ScaleAbout(Shape s, V2 pivot, float k) {
  const Bounds b = s.Box;
  auto at = [&](float x, float y) { return pivot + (V2{x, y} - pivot) * k; };
  const V2 lo = at(b.MinX, b.MinY), hi = at(b.MaxX, b.MaxY);
  // The point is scaled back before the lookup and the distance scaled up after it, so k has to be
  // above 0. With k = 2, a circle of radius 5 about the pivot gives 4 for a point 14 away.
  return {[f = std::move(s.Distance), pivot, k](V2 p) { return f(pivot + (p - pivot) * (1.0f / k)) * k; },
          {lo.X, lo.Y, hi.X, hi.Y}};
}
