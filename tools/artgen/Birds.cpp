// The four birds and the cluster copy: round cartoon bodies facing right, thick ink,
// each with one look of its own (fizz, spikes, fuse, chip corners).
#include <cmath>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
// Ink width in pixels at scale 1. Callers multiply it by their own scale, so small birds keep the
// same proportions.
constexpr float BirdOutline = 5.0f;

// Both halves are merged before drawing so that one outline runs round the whole beak. The merge
// swallows their shared edge, and the ink stroke at the end puts the mouth line back.
void Beak(Canvas& c, V2 at, float s, Rgba colour) {
  const Shape top = Polygon({at + V2{-4 * s, -9 * s}, at + V2{20 * s, -1 * s}, at + V2{-4 * s, 3 * s}});
  const Shape bottom = Polygon({at + V2{-4 * s, 3 * s}, at + V2{14 * s, 4 * s}, at + V2{-4 * s, 11 * s}});
  c.Draw(Union(top, bottom), Solid(colour), Ink(), BirdOutline * s * 0.7f);
  c.Fill(Capsule(at + V2{-3 * s, 3 * s}, at + V2{13 * s, 3.5f * s}, 1.2f * s), Solid(Ink()));
}

// Three feathers fan out to the left from one root, at 160, 182 and 204 degrees. Call it before
// the body is drawn, so that the body hides the root.
void Tail(Canvas& c, V2 root, float s, Rgba colour) {
  std::vector<Shape> feathers;
  for (int i = 0; i < 3; ++i) {
    const float a = 160.0f + i * 22.0f;
    feathers.push_back(Capsule(root, root + Rotate({26 * s, 0}, a), 6 * s));
  }
  c.Draw(Union(std::move(feathers)), Solid(colour), Ink(), BirdOutline * s);
}

// Body, belly, gloss, eyes and beak: the face every bird shares.
void Face(Canvas& c, V2 centre, float s, float brow) {
  // The far eye is a little smaller and mirrored, so the two brows slope down towards each other.
  Eye(c, centre + V2{6 * s, -10 * s}, 10 * s, {0.8f, 0.2f}, brow, false);
  Eye(c, centre + V2{26 * s, -8 * s}, 9 * s, {0.8f, 0.2f}, brow, true);
  // The beak goes last because it overlaps the lower edge of the far eye.
  Beak(c, centre + V2{34 * s, 6 * s}, s, Hex(0xffc21a));
}

// Paints the shaded silhouette with its outline, then belly and gloss inside it. Whatever should
// appear to grow out from behind the bird must be drawn earlier.
void Body(Canvas& c, const Shape& body, V2 centre, float s, Rgba light, Rgba dark, Rgba belly) {
  c.Draw(body, Radial(centre + V2{-14 * s, -16 * s}, 60 * s, light, dark), Ink(), BirdOutline * s);
  // Clipped to the body: on a circle of radius 40 the belly would reach 26 + 18 = 44 below the
  // centre and cover the ink.
  c.Fill(Intersect(Ellipse(centre + V2{6 * s, 26 * s}, 30 * s, 18 * s), body), Solid(belly));
  Gloss(c, centre + V2{-16 * s, -20 * s}, 11 * s, 6 * s);
}

// The speed lines come first, so the spikes and body lie over their right ends.
void DrawSanic(Canvas& c, V2 centre, float s) {
  for (int i = 0; i < 3; ++i) {
    const float y = centre.Y + (-14 + 14 * i) * s;
    c.Fill(Capsule({centre.X - 62 * s, y}, {centre.X - 40 * s, y}, 3 * s), Solid(Hex(0xffffff)), 0.8f);
  }
  std::vector<Shape> spikes{Circle(centre, 38 * s)};
  for (int i = 0; i < 3; ++i) {
    // Roots and tips turn by slightly different steps, 28 and 30 degrees, so the spikes spread
    // outwards. The tips lie 58 from the centre, 20 beyond the circle, and the union gives them
    // one outline with it.
    const V2 root = centre + Rotate({-18 * s, 0}, -25.0f + 28.0f * i);
    const V2 tip = centre + Rotate({-58 * s, 0}, -32.0f + 30.0f * i);
    spikes.push_back(Polygon(
        {root + Rotate({0, -14 * s}, -25.0f + 28.0f * i), tip, root + Rotate({0, 14 * s}, -25.0f + 28.0f * i)}));
  }
  const Shape body = Union(std::move(spikes));
  Body(c, body, centre, s, Hex(0x5aa0ff), Hex(0x1c3fc4), Hex(0xffd9a8));
  c.Fill(Capsule(centre + V2{14 * s, 20 * s}, centre + V2{30 * s, 16 * s}, 2 * s), Solid(Ink()));
  Face(c, centre, s, 0.6f);
}

void DrawNuke(Canvas& c, V2 centre, float s) {
  // The fuse first, so the body's outline covers its root.
  const V2 top = centre + V2{-4 * s, -36 * s}, bend = centre + V2{6 * s, -50 * s}, end = centre + V2{20 * s, -54 * s};
  c.Draw(Union(Capsule(top, bend, 3.5f * s), Capsule(bend, end, 3.5f * s)), Solid(Hex(0xc9a36a)), Ink(), 3 * s);
  c.Draw(Star(end, 8, 13 * s, 6 * s, 10), Solid(Hex(0xffe14a)), Hex(0xff5a1a), 3 * s);
  c.Fill(Circle(end, 4 * s), Solid(Hex(0xffffff)));
  const Shape body = Circle(centre, 40 * s);
  Body(c, body, centre, s, Hex(0x6b7382), Hex(0x23262e), Hex(0x464c58));
  const V2 sign = centre + V2{-8 * s, 20 * s};
  c.Draw(Circle(sign, 14 * s), Solid(Hex(0xffd21a)), Ink(), 2.5f * s);
  for (int i = 0; i < 3; ++i) {
    // Wedges centred on 90, 210 and 330 degrees, each 60 wide, leave equal gaps between them.
    const float a = 90.0f + 120.0f * i;
    // The corners lie at 16, so the straight far side is still 16 * cos 30 = 13.9 from the middle,
    // outside the circle of 11 that trims it to an arc. Taking away the circle of 4 leaves a gap
    // round the dot.
    const Shape wedge = Polygon({sign, sign + Rotate({16 * s, 0}, -(a - 30)), sign + Rotate({16 * s, 0}, -(a + 30))});
    c.Fill(Subtract(Intersect(wedge, Circle(sign, 11 * s)), Circle(sign, 4 * s)), Solid(Ink()));
  }
  c.Fill(Circle(sign, 2.5f * s), Solid(Ink()));
  Face(c, centre, s, 1.0f);
}

// Does without Body and Face, since its belly and eye positions would not suit a triangle; the
// eyes and beak are placed from a point shifted left and down.
void DrawDoritos(Canvas& c, V2 centre, float s) {
  // A tortilla chip with a face: a rounded triangle with a bumpy edge, ridges and
  // seasoning, leaning forward as if it flew tip first.
  const V2 a = centre + V2{4 * s, -44 * s}, b = centre + V2{42 * s, 30 * s}, d = centre + V2{-40 * s, 26 * s};
  std::vector<Shape> parts{Grow(Polygon({a, b, d}), 6 * s)};
  for (int i = 0; i < 3; ++i) {
    const V2 from = i == 0 ? a : (i == 1 ? b : d), to = i == 0 ? b : (i == 1 ? d : a);
    // Circles at a quarter, half and three quarters of each side make the bumps, nine in all.
    for (int k = 1; k < 4; ++k) parts.push_back(Circle(from + (to - from) * (k / 4.0f), 9 * s));
  }
  const Shape body = Union(std::move(parts));
  c.Draw(body, Linear(a, Hex(0xffd24a), centre + V2{0, 36 * s}, Hex(0xf07a1a)), Ink(), BirdOutline * s);
  for (int i = 0; i < 4; ++i) {
    const float y = centre.Y + (-22 + 14 * i) * s;
    // Shrinking the body by 4 before clipping keeps the ridges clear of the ink.
    c.Fill(Intersect(Arc({centre.X, y + 40 * s}, 40 * s, 2.2f * s, 60, 120), Grow(body, -4 * s)), Solid(Hex(0xd8581a)),
           0.5f);
  }
  // The fixed seed puts the specks in the same places on every run. Positions are drawn before
  // scaling, so the half-size cluster copy gets the same pattern. An extra draw inside the loop
  // would move every later speck.
  Rng rng(77);
  for (int i = 0; i < 22; ++i) {
    const V2 p = centre + V2{rng.Range(-34, 34) * s, rng.Range(-24, 32) * s};
    c.Fill(Intersect(Circle(p, rng.Range(1.2f, 2.6f) * s), Grow(body, -3 * s)),
           Solid(i % 3 ? Hex(0xc2280c) : Hex(0xff4a1a)), 0.9f);
  }
  Gloss(c, centre + V2{-10 * s, -16 * s}, 8 * s, 5 * s);
  const V2 face = centre + V2{-8 * s, 8 * s};
  Eye(c, face + V2{6 * s, -8 * s}, 9 * s, {0.8f, 0.1f}, 0.9f, false);
  Eye(c, face + V2{24 * s, -6 * s}, 8 * s, {0.8f, 0.1f}, 0.9f, true);
  Beak(c, face + V2{32 * s, 8 * s}, s * 0.9f, Hex(0xffe04a));
  c.Draw(Ellipse(centre + V2{-30 * s, 18 * s}, 12 * s, 7 * s, 25), Solid(Hex(0xffb02a)), Ink(), 3 * s);
}
}  // namespace

// Tail and crest are painted before the body, which then covers their lower ends. Being outside
// the unnamed namespace, this bird can also be drawn from other files.
void DrawBirdMtnDew(Canvas& c, V2 centre, float s) {
  Tail(c, centre + V2{-30 * s, 4 * s}, s, Hex(0x3f8f14));
  std::vector<Shape> crest;
  for (int i = 0; i < 2; ++i)
    crest.push_back(Ellipse(centre + V2{(-6 + 10 * i) * s, -44 * s}, 6 * s, 13 * s, -20.0f + 30.0f * i));
  c.Draw(Union(std::move(crest)), Solid(Hex(0xffe23a)), Ink(), BirdOutline * s);
  const Shape body = Circle(centre, 40 * s);
  Body(c, body, centre, s, Hex(0xd4ff5c), Hex(0x4fa612), Hex(0xf2ffc4));
  // Fizz: bubbles rising in the soda-green body.
  const V2 bubbles[] = {{-22, 8}, {-14, -2}, {-26, -8}, {-8, 16}};
  const float sizes[] = {4, 3, 2.5f, 2};
  // Each bubble is a ring 1.3 thick, so a size must stay above 1.3 to keep its hole; the smallest,
  // 2, leaves 0.7.
  for (int i = 0; i < 4; ++i)
    c.Fill(
        Subtract(Circle(centre + bubbles[i] * s, sizes[i] * s), Circle(centre + bubbles[i] * s, (sizes[i] - 1.3f) * s)),
        Solid(Hex(0xffffff)), 0.85f);
  Face(c, centre, s, 0.7f);
}

// Registers each picture with its file name, a size note and a function that paints it. No drawing
// happens until that function is called.
void AddBirds(SpriteList& out) {
  auto bird = [](void (*draw)(Canvas&, V2, float), int size, float scale) {
    // Captured by value, because the returned function outlives this call and its parameters.
    return [=] {
      Canvas c(size, size);
      // The body's centre is the picture's centre, where the object's collider sits.
      draw(c, c.Centre(), scale);
      return c;
    };
  };
  out.push_back({"bird_mtndew.png", "0.9 x 0.9 m (body 0.5 m across: a collider of radius 0.25)",
                 bird(DrawBirdMtnDew, 144, 1.0f)});
  out.push_back(
      {"bird_sanic.png", "0.9 x 0.9 m (body 0.5 m across: a collider of radius 0.25)", bird(DrawSanic, 144, 1.0f)});
  out.push_back(
      {"bird_nuke.png", "0.9 x 0.9 m (body 0.5 m across: a collider of radius 0.25)", bird(DrawNuke, 144, 1.0f)});
  out.push_back(
      {"bird_doritos.png", "0.9 x 0.9 m (body 0.5 m across: a collider of radius 0.25)", bird(DrawDoritos, 144, 1.0f)});
  // Half the pixels and half the scale, so the 160 pixels per metre stay the same.
  out.push_back({"bird_cluster.png", "0.45 x 0.45 m (body 0.25 m across: a collider of radius 0.125)",
                 bird(DrawDoritos, 72, 0.5f)});
}
