// Pigs and bricks, each with the damaged look the game switches to when they are hurt.
#include <cmath>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
constexpr float BrickOutline = 4.0f;
const V2 BrickCentre{64, 32};
// With the outline the brick reaches 62 by 30 px from its middle, which leaves 2 px free on each
// side of a 128 by 64 picture.
const V2 BrickHalf{58, 26};

// The band from `from` to `to` pixels inside the edge. A negative `from` reaches outside: -1.5 to
// 1.5 gives a 3 px line centred on the edge.
Shape Ring(const Shape& s, float from, float to) { return Subtract(Grow(s, -from), Grow(s, -to)); }

void Nails(Canvas& c, V2 centre, V2 half, float degrees) {
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      // The offset is turned along with the brick, so a nail stays 9 px in from both sides of its
      // corner.
      const V2 p = centre + Rotate({sx * (half.X - 9), sy * (half.Y - 9)}, degrees);
      c.Draw(Circle(p, 2.5f), Solid(Hex(0xb9bcc6)), Hex(0x4a3020), 1.2f);
    }
}

Canvas Wood(bool damaged) {
  Canvas c(128, 64);
  DrawWoodBrick(c, BrickCentre, BrickHalf, 0);
  if (damaged) {
    const Shape body = RoundBox(BrickCentre, BrickHalf, 6);
    c.Fill(Intersect(Ellipse({86, 36}, 26, 14), body), Solid(Hex(0x3b2210)), 0.25f);
    Cracks(c, body, {84, 30}, 11, 4, 40, 2.2f, Hex(0x2a160a));
    Cracks(c, body, {30, 20}, 12, 2, 22, 1.6f, Hex(0x2a160a));
    // Splinters: bites out of the edges, outlined again so the silhouette stays inked.
    for (V2 at : {V2{100, 6}, V2{40, 58}}) {
      // Each triangle stands on an edge, y = 6 or 58, and its tip points inward: down to 15 from
      // the top, up to 49 from the bottom.
      const Shape bite = Polygon({at + V2{-8, 0}, at + V2{0, at.Y < 32 ? 9.0f : -9.0f}, at + V2{8, 0}});
      // Ink first, then the hole: in the other order the ink would fill the bite again.
      c.Fill(Intersect(Grow(bite, BrickOutline), Grow(body, 0.5f)), Solid(Ink()));
      c.Erase(Grow(bite, -0.5f));
    }
  }
  return c;
}

Canvas Stone(bool damaged) {
  Canvas c(128, 64);
  Shape body = RoundBox(BrickCentre, BrickHalf, 9);
  // The corner is cut before anything is drawn, so the outline follows the chip, and the details
  // intersected with `body` keep out of it.
  if (damaged) body = Subtract(body, Circle({120, 4}, 14));
  c.Draw(body, Grain(Linear({0, 6}, Hex(0xb8bcc8), {0, 58}, Hex(0x7b8090)), 5, 10, 0.25f), Ink(), BrickOutline);
  // Mortar: the brick reads as three stones.
  const Shape mortar = Union({Capsule({44, 8}, {40, 56}, 1.6f), Capsule({86, 8}, {90, 56}, 1.6f),
                              Capsule({8, 34}, {40, 32}, 1.6f), Capsule({90, 28}, {120, 30}, 1.6f)});
  c.Fill(Intersect(mortar, body), Solid(Hex(0x4c5060)));
  c.Fill(Intersect(Ring(body, 1, 5), Translate(body, {0, 5})), Solid(Hex(0xffffff)), 0.25f);
  // The fixed seed puts the same specks on both pictures, so switching to the damaged one does not
  // move them.
  Rng rng(9);
  for (int i = 0; i < 26; ++i) {
    const V2 p{rng.Range(12, 116), rng.Range(10, 54)};
    c.Fill(Intersect(Circle(p, rng.Range(0.8f, 1.8f)), body), Solid(Hex(0x555a68)), 0.7f);
  }
  if (damaged) {
    Cracks(c, body, {66, 30}, 21, 4, 44, 2.4f, Hex(0x23252e));
    Cracks(c, body, {20, 14}, 22, 2, 20, 1.8f, Hex(0x23252e));
    c.Fill(Intersect(Circle({22, 50}, 8), body), Solid(Hex(0x3a3d48)), 0.5f);
  }
  return c;
}

Canvas Glass(bool damaged) {
  Canvas c(128, 64);
  const Shape body = RoundBox(BrickCentre, BrickHalf, 5);
  // The outline ring is opaque; the pane itself lets the scene through.
  Canvas pane(128, 64);
  pane.Fill(body, Linear({0, 6}, Hex(0xcff6ff, 0.75f), {0, 58}, Hex(0x74c8ee, 0.55f)));
  pane.Fill(Ring(body, 2, 5), Solid(Hex(0xffffff)), 0.55f);
  for (float x : {24.0f, 42.0f, 84.0f})
    pane.Fill(Intersect(Capsule({x, 54}, {x + 22, 10}, x > 40 && x < 80 ? 2.5f : 5.0f), body), Solid(Hex(0xffffff)),
              0.6f);
  c.Blit(pane, 0, 0, 1.0f);
  // Growing by the outline width and then taking the outer 4 px leaves a frame that starts where
  // the pane ends. An outline laid down as a whole grown shape would show through the glass.
  c.Fill(Ring(Grow(body, BrickOutline), 0, BrickOutline), Solid(Hex(0x1d4a6a)));
  if (damaged) {
    const V2 hit{74, 30};
    Rng rng(31);
    std::vector<Shape> rays;
    for (int i = 0; i < 9; ++i) {
      // Rays are 40 degrees apart and stray by at most 12, so neighbours keep at least 16 between
      // them up to the bend.
      const float a = i * 40.0f + rng.Range(-12, 12);
      const V2 mid = hit + Rotate({rng.Range(12, 20), 0}, a),
               end = hit + Rotate({rng.Range(34, 60), 0}, a + rng.Range(-8, 8));
      rays.push_back(Capsule(hit, mid, 1.3f));
      rays.push_back(Capsule(mid, end, 1.0f));
    }
    rays.push_back(Arc(hit, 11, 1.6f, 0, 300));
    rays.push_back(Arc(hit, 22, 1.2f, 40, 250));
    const Shape cracks = Intersect(Union(std::move(rays)), body);
    c.Fill(Grow(cracks, 1.0f), Solid(Hex(0x1d4a6a)), 0.8f);
    c.Fill(cracks, Solid(Hex(0xffffff)));
    c.Fill(Circle(hit, 4), Solid(Hex(0x1d4a6a)));
  }
  return c;
}

Canvas Tnt(bool damaged) {
  Canvas c(128, 64);
  const Shape body = RoundBox(BrickCentre, BrickHalf, 5);
  c.Draw(body, Linear({0, 6}, Hex(0xff5a3c), {0, 58}, Hex(0xb8161c)), Ink(), BrickOutline);
  // Hazard stripes on both ends.
  for (float x : {16.0f, 112.0f}) {
    // The cap would reach x = 5 on the left and 123 on the right; the body, 6 to 122, trims it and
    // rounds its outer corners.
    const Shape cap = Intersect(RoundBox({x, 32}, {11, 26}, 0), body);
    c.Fill(cap, Solid(Hex(0xffd21a)));
    std::vector<Shape> stripes;
    // Eight slanted lines, 12 px apart, start above the cap and run past it on both sides; the
    // intersection cuts them to fit.
    for (int i = -3; i < 5; ++i) stripes.push_back(Capsule({x - 16, 12.0f * i}, {x + 16, 12.0f * i + 20}, 3.0f));
    c.Fill(Intersect(Union(std::move(stripes)), cap), Solid(Ink()));
    c.Fill(Ring(cap, -1.5f, 1.5f), Solid(Ink()));
  }
  c.Draw(RoundBox({64, 32}, {30, 17}, 4), Solid(Hex(0xfff3d6)), Ink(), 2.5f);
  c.Fill(Lettering("TNT", {64, 32}, 3.6f), Solid(Hex(0xd0161e)));
  if (damaged) {
    // The paint reaches zero alpha at 14 px, the circle's own radius, so the scorch marks end with
    // no visible rim.
    for (V2 at : {V2{36, 18}, V2{90, 46}, V2{70, 12}})
      c.Fill(Intersect(Circle(at, 14), body), Radial(at, 14, Hex(0x1a0a08, 0.8f), Hex(0x1a0a08, 0.0f)));
    Cracks(c, body, {58, 40}, 41, 3, 38, 2.2f, Hex(0x2a0a08));
    c.Draw(Star({104, 10}, 6, 10, 4, 15), Solid(Hex(0xffe14a)), Hex(0xff6a00), 2.5f);
  }
  return c;
}

void PigEars(Canvas& c, V2 centre, float s, Rgba fill) {
  for (float side : {-1.0f, 1.0f}) {
    const V2 base = centre + V2{side * 28 * s, -38 * s};
    // Growing the triangle rounds its corners. The ears have to be drawn before the body, which
    // then covers part of their lower ends.
    const Shape ear =
        Grow(Polygon({base + V2{-12 * s, 6 * s}, base + V2{side * 10 * s, -16 * s}, base + V2{12 * s, 6 * s}}), 4 * s);
    c.Draw(ear, Solid(fill), Ink(), 5 * s);
    c.Fill(Grow(Polygon({base + V2{-5 * s, 4 * s}, base + V2{side * 6 * s, -8 * s}, base + V2{5 * s, 4 * s}}), 1 * s),
           Solid(Hex(0x4f9a22)));
  }
}
}  // namespace

void DrawWoodBrick(Canvas& c, V2 centre, V2 half, float degrees) {
  const Shape body = RoundBox(centre, half, 6, degrees);
  // `across` is half the brick's height in its own frame, so the light-to-dark blend runs from its
  // top edge to its bottom edge at any angle.
  const V2 along = Rotate({half.X, 0}, degrees), across = Rotate({0, half.Y}, degrees);
  c.Draw(body, Streaks(Linear(centre - across, Hex(0xe8ac62), centre + across, Hex(0xa9652c)), 3, 60, 7, 0.35f), Ink(),
         BrickOutline);
  c.Fill(Ring(body, 5, 7.5f), Solid(Hex(0x7a4218)), 0.7f);
  c.Fill(Intersect(Ring(body, 1, 4), Translate(body, across * 0.25f)), Solid(Hex(0xffffff)), 0.25f);
  (void)along;
  Nails(c, centre, half, degrees);
}

void DrawPig(Canvas& c, V2 centre, float s, bool shades, bool damaged) {
  // Parts are painted back to front: ears, body, eyes, snout, then shades or cheeks, and last the
  // plaster and cracks.
  const Rgba skin = Hex(0x86d63c);
  PigEars(c, centre, s, skin);
  const Shape body = Ellipse(centre, 50 * s, 46 * s);
  c.Draw(body, Radial(centre + V2{-16 * s, -20 * s}, 70 * s, Hex(0xc6f27a), Hex(0x4f9e1c)), Ink(), 5 * s);
  Gloss(c, centre + V2{-24 * s, -24 * s}, 12 * s, 7 * s, 0.4f);
  const V2 left = centre + V2{-19 * s, -10 * s}, right = centre + V2{19 * s, -10 * s};
  // The bruise goes before the eye, which covers its middle and leaves a ring of about 6 * s
  // showing.
  if (damaged) c.Fill(Circle(left, 17 * s), Radial(left, 17 * s, Hex(0x5b2a7a, 0.9f), Hex(0x5b2a7a, 0.0f)));
  Eye(c, left, 11 * s, {-0.7f, 0.2f}, damaged ? -0.6f : 0.0f, false);
  Eye(c, right, 11 * s, {-0.7f, 0.2f}, damaged ? -0.6f : 0.0f, true);
  if (damaged) {
    // A half-shut lid on the bruised eye.
    c.Fill(Intersect(Circle(left, 11 * s), RoundBox(left + V2{0, -8 * s}, {12 * s, 6 * s}, 0)), Solid(Hex(0x6aa83a)));
    // The lid hides the eye down to 2 * s above its centre, and this line inks that lower edge.
    c.Fill(Capsule(left + V2{-10 * s, -2 * s}, left + V2{10 * s, -2 * s}, 2 * s), Solid(Ink()));
  }
  const V2 snout = centre + V2{0, 16 * s};
  c.Draw(Ellipse(snout, 19 * s, 13 * s), Solid(Hex(0xaef06a)), Ink(), 4 * s);
  for (float side : {-1.0f, 1.0f}) c.Fill(Ellipse(snout + V2{side * 7 * s, 0}, 3.5f * s, 5 * s), Solid(Hex(0x2f5a14)));
  if (shades) {
    Shades(c, left + V2{0, 1 * s}, right + V2{0, 1 * s}, 14 * s, damaged ? 12.0f : 0.0f);
  } else {
    for (float side : {-1.0f, 1.0f})
      c.Fill(Ellipse(centre + V2{side * 34 * s, 10 * s}, 8 * s, 5 * s), Solid(Hex(0xff8fa8)), 0.7f);
    // Arc angles run counter-clockwise, so 205 to 335 passes straight down at 270 and the mouth
    // curves as a smile.
    c.Fill(Arc(centre + V2{0, 26 * s}, 9 * s, 3 * s, 205, 335), Solid(Ink()));
  }
  if (damaged) {
    const V2 plaster = centre + V2{22 * s, -34 * s};
    // Two strips at 35 and -35 degrees form a cross; their union gets one outline, with no lines
    // where they overlap.
    const Shape strip =
        Union(RoundBox(plaster, {15 * s, 5 * s}, 3 * s, 35), RoundBox(plaster, {15 * s, 5 * s}, 3 * s, -35));
    c.Draw(strip, Solid(Hex(0xf3d2a2)), Ink(), 2.5f * s);
    Cracks(c, body, centre + V2{-36 * s, 26 * s}, 51, 2, 22 * s, 1.6f * s, Hex(0x2d5a12));
    c.Fill(Arc(centre + V2{0, 36 * s}, 8 * s, 3 * s, 30, 150), Solid(Ink()));
  }
}

namespace {
// The episode's last pig: a pig in a golden crown with a scar across its brow, on a larger
// canvas so the crown fits above its ears.
Canvas BossPig(bool damaged) {
  Canvas c(160, 160);
  const V2 centre = c.Centre();
  DrawPig(c, centre, 1.0f, true, damaged);
  const V2 base = centre + V2{0, -44};
  Shape crown = Polygon({base + V2{-22, 4}, base + V2{-26, -30}, base + V2{-12, -14}, base + V2{0, -38},
                         base + V2{12, -14}, base + V2{26, -30}, base + V2{22, 4}});
  if (damaged) crown = Subtract(crown, Circle(base + V2{24, -28}, 8));
  c.Draw(crown, Linear(base + V2{0, -38}, Hex(0xffe66a), base + V2{0, 4}, Hex(0xd08a10)), Ink(), 4);
  for (float x : {-12.0f, 0.0f, 12.0f}) c.Draw(Circle(base + V2{x, -6}, 3.5f), Solid(Hex(x == 0 ? 0xe0203a : 0x2a8cff)), Ink(), 1.5f);
  // The scar: a pale stitched line over the right brow.
  const V2 a = centre + V2{8, -34}, b = centre + V2{36, -6};
  c.Fill(Capsule(a, b, 3.0f), Solid(Hex(0x2f6a12)));
  for (float t : {0.2f, 0.5f, 0.8f}) {
    const V2 m = a + (b - a) * t;
    c.Fill(Capsule(m + V2{-5, 4}, m + V2{5, -4}, 1.3f), Solid(Hex(0xe8ffd0)));
  }
  return c;
}
}  // namespace

void AddTargets(SpriteList& out) {
  auto pig = [](bool shades, bool damaged) {
    return [=] {
      Canvas c(128, 128);
      DrawPig(c, c.Centre(), 1.0f, shades, damaged);  // body centre on the collider's
      return c;
    };
  };
  out.push_back({"pig.png", "1.0 x 1.0 m (body 0.8 m across: a collider of radius 0.4)", pig(true, false)});
  out.push_back({"pig_damaged.png", "1.0 x 1.0 m", pig(true, true)});
  out.push_back({"fake_pig.png", "1.0 x 1.0 m (fake picture of pig.png)", pig(false, false)});
  out.push_back({"fake_pig_damaged.png", "1.0 x 1.0 m (fake picture of pig_damaged.png)", pig(false, true)});
  const char* boss = "1.25 x 1.25 m (body 0.8 m across, the crown above it: a collider of radius 0.4)";
  out.push_back({"pig_boss.png", boss, [] { return BossPig(false); }});
  out.push_back({"pig_boss_damaged.png", boss, [] { return BossPig(true); }});
  const char* brick = "1.0 x 0.5 m (any box: stretched to the collider, turned by the object)";
  out.push_back({"brick_wood.png", brick, [] { return Wood(false); }});
  out.push_back({"brick_wood_damaged.png", brick, [] { return Wood(true); }});
  out.push_back({"brick_stone.png", brick, [] { return Stone(false); }});
  out.push_back({"brick_stone_damaged.png", brick, [] { return Stone(true); }});
  out.push_back({"brick_glass.png", brick, [] { return Glass(false); }});
  out.push_back({"brick_glass_damaged.png", brick, [] { return Glass(true); }});
  out.push_back({"brick_tnt.png", brick, [] { return Tnt(false); }});
  out.push_back({"brick_tnt_damaged.png", brick, [] { return Tnt(true); }});
}
