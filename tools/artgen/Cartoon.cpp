#include "tools/artgen/Cartoon.h"

#include <algorithm>
#include <cmath>

Rgba Ink() { return Hex(0x1a1630); }

void Eye(Canvas& c, V2 centre, float radius, V2 look, float brow, bool mirrored) {
  // Small eyes keep a visible rim: radius 5 would give 1.1 and is raised to 2, while radius 10
  // gives 2.2.
  const float w = std::max(2.0f, radius * 0.22f);
  c.Draw(Circle(centre, radius), Solid(Hex(0xffffff)), Ink(), w);
  // For a look of length 1 the pupil's far edge reaches 0.38 + 0.46 = 0.84 of the radius, still
  // within the white.
  const V2 pupil = centre + look * (radius * 0.38f);
  c.Fill(Circle(pupil, radius * 0.46f), Solid(Ink()));
  c.Fill(Circle(pupil + V2{-radius * 0.16f, -radius * 0.18f}, radius * 0.15f), Solid(Hex(0xffffff)));
  if (brow == 0) return;
  const float side = mirrored ? -1.0f : 1.0f;
  // With radius 10 and brow 1, one end sits 15 above the centre and the other 8. Mirroring swaps
  // the sides, so a pair of eyes can frown.
  const V2 a = centre + V2{-radius * 0.95f * side, -radius * (1.15f + 0.35f * brow)};
  const V2 b = centre + V2{radius * 0.95f * side, -radius * (1.15f - 0.35f * brow)};
  c.Fill(Capsule(a, b, radius * 0.26f), Solid(Ink()));
}

void Gloss(Canvas& c, V2 centre, float rx, float ry, float opacity) {
  c.Fill(Ellipse(centre, rx, ry, -30), Solid(Hex(0xffffff)), opacity);
}

void Shades(Canvas& c, V2 left, V2 right, float size, float degrees) {
  // Two stepped lenses and a bridge, like glasses drawn on a coarse pixel grid.
  const V2 mid = (left + right) * 0.5f;
  const float s = size;
  std::vector<Shape> parts;
  for (V2 eye : {left, right}) {
    parts.push_back(RoundBox(eye, {s * 1.1f, s * 0.45f}, s * 0.05f, degrees));
    // The narrower step below each lens. Its offset is turned by the same angle, so the step stays
    // attached when the glasses tilt.
    parts.push_back(RoundBox(eye + Rotate({0, s * 0.45f}, degrees), {s * 0.75f, s * 0.3f}, s * 0.05f, degrees));
  }
  parts.push_back(
      RoundBox(mid + Rotate({0, -s * 0.25f}, degrees), {Length(right - left) * 0.5f, s * 0.18f}, 0, degrees));
  const Shape glasses = Union(parts);
  // Zero width and a fully transparent colour mean that no outline shows.
  c.Draw(glasses, Solid(Hex(0x111111)), Hex(0xffffff, 0.0f), 0);
  for (V2 eye : {left, right}) {
    c.Fill(RoundBox(eye + Rotate({-s * 0.55f, -s * 0.15f}, degrees), {s * 0.16f, s * 0.16f}, 0, degrees),
           Solid(Hex(0xffffff)));
    c.Fill(RoundBox(eye + Rotate({-s * 0.22f, s * 0.15f}, degrees), {s * 0.16f, s * 0.16f}, 0, degrees),
           Solid(Hex(0xffffff)));
  }
}

// Each branch is a random walk from the start point, joined from short strokes. The seed fixes the
// whole pattern, so inserting or removing a draw changes everything after it.
void Cracks(Canvas& c, const Shape& clip, V2 start, uint64_t seed, int branches, float length, float width,
            Rgba colour) {
  Rng rng(seed);
  std::vector<Shape> lines;
  for (int b = 0; b < branches; ++b) {
    V2 p = start;
    float heading = rng.Range(0, 360);
    const int steps = 4 + rng.Int(0, 3);
    for (int i = 0; i < steps; ++i) {
      heading += rng.Range(-40, 40);
      // Dividing by the step count keeps a branch's walked length the same however many strokes it
      // has.
      const V2 q = p + Rotate({length / steps, 0}, heading);
      // The strokes thin out along the way: with four steps the factors are 1, 0.825, 0.65 and
      // 0.475.
      const float w = width * (1.0f - 0.7f * i / steps);
      lines.push_back(Capsule(p, q, w));
      // Tested only at the second stroke, so a branch forks once at most.
      if (i == 1 && rng.Int(0, 2) == 0) {
        const V2 fork = q + Rotate({length / steps * 0.8f, 0}, heading + rng.Range(35, 70) * (rng.Int(0, 2) ? 1 : -1));
        lines.push_back(Capsule(q, fork, w * 0.6f));
      }
      p = q;
    }
  }
  // Clipping to a slightly shrunken shape keeps the cracks off its soft edge.
  c.Fill(Intersect(Union(std::move(lines)), Grow(clip, -1.0f)), Solid(colour));
}

void Caption(Canvas& c, const std::string& text, V2 centre, float cell, const Paint& fill, float degrees,
             float outline) {
  // Over a cell wide, the ink closes the one- and two-square gaps inside letters, which
  // would otherwise show as slivers.
  const float w = outline < 0 ? cell * 1.1f : outline;
  const Shape s = Lettering(text, centre, cell, degrees);
  // A drop shadow under the outline lifts the letters off busy backgrounds.
  c.Fill(Translate(Grow(s, w), {cell * 0.4f, cell * 0.5f}), Solid(Hex(0x000000, 0.35f)));
  c.Draw(s, fill, Ink(), w);
}

// The disc is filled with b and every second ray painted over it in a. The ray count should be
// even: with 5, rays 4 and 0 would touch in the same colour.
void Burst(Canvas& c, V2 centre, float radius, int rays, Rgba a, Rgba b, float turn) {
  c.Fill(Circle(centre, radius), Solid(b));
  for (int i = 0; i < rays; i += 2) {
    const float a0 = turn + 360.0f * i / rays, a1 = turn + 360.0f * (i + 1) / rays;
    // The corners lie beyond the rim so that the circle can cut a round end. This works from four
    // rays up: at 90 degrees the straight side is 1.5 * cos 45 = 1.06 radii away.
    const Shape wedge =
        Polygon({centre, centre + Rotate({radius * 1.5f, 0}, a0), centre + Rotate({radius * 1.5f, 0}, a1)});
    c.Fill(Intersect(wedge, Circle(centre, radius)), Solid(a));
  }
}

// The three puffs end at the same depth, 30, 6 + 24 and 8 + 22 below the given point, which gives
// the cloud its level base.
void Cloud(Canvas& c, V2 at, float s) {
  const Shape cloud =
      Union({Circle(at, 30 * s), Circle(at + V2{32 * s, 6 * s}, 24 * s), Circle(at + V2{-32 * s, 8 * s}, 22 * s),
             RoundBox(at + V2{0, 16 * s}, {52 * s, 14 * s}, 14 * s)});
  c.Draw(cloud, Linear(at + V2{0, -30 * s}, Hex(0xffffff), at + V2{0, 30 * s}, Hex(0xd6ecff)), Hex(0x8fb8dc), 3 * s);
}
