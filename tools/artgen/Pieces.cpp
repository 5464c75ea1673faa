// Bricks of other shapes than the box: triangles, wedges and round pieces (a barrel, a
// boulder, a glass ball) in each material, with their damaged looks. Each fills its picture
// as the box bricks do, so the picture stretched to the piece's bounding box lies on its
// collider: 6 pixels of 128 in from every side, the outline reaching 2.
#include <cmath>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
constexpr int Side = 128;
constexpr float Outline = 4.0f;
constexpr float Low = 6, High = 122;  // the collider's edges in the picture

enum class Material { Wood, Stone, Glass };
enum class Form { Triangle, Wedge, Round };

Shape Ring(const Shape& s, float from, float to) { return Subtract(Grow(s, -from), Grow(s, -to)); }

// Corners rounded by 2 pixels, as the box bricks' are, without moving the edges much.
Shape Body(Form f) {
  switch (f) {
    case Form::Triangle:
      return Grow(Polygon({{Low + 2, High - 2}, {High - 2, High - 2}, {64, Low + 3}}), 2);
    case Form::Wedge:
      return Grow(Polygon({{Low + 2, High - 2}, {High - 2, High - 2}, {Low + 2, Low + 3}}), 2);
    case Form::Round:
      break;
  }
  return Circle({64, 64}, 58);
}

// Where a hit shows: low in the middle of the piece's mass.
V2 HitPoint(Form f) { return f == Form::Wedge ? V2{44, 88} : f == Form::Triangle ? V2{64, 86} : V2{74, 58}; }

void Wood(Canvas& c, const Shape& body, Form f, bool damaged) {
  c.Draw(body, Streaks(Linear({0, 8}, Hex(0xe8ac62), {0, 120}, Hex(0xa9652c)), 3, 60, 7, 0.35f), Ink(), Outline);
  if (f == Form::Round) {
    // A barrel seen end on: staves' end grain in rings, iron hoops at the rim.
    for (float r : {16.0f, 30.0f, 42.0f}) c.Fill(Arc({64, 64}, r, 2.0f, 0, 359), Solid(Hex(0x7a4218)), 0.55f);
    c.Fill(Ring(body, 2, 9), Solid(Hex(0x5d6270)));
    c.Fill(Ring(body, 4, 6), Solid(Hex(0xa9afbd)), 0.8f);
    for (int i = 0; i < 8; ++i) {
      const V2 p = V2{64, 64} + Rotate({52.5f, 0}, i * 45.0f);
      c.Draw(Circle(p, 2.2f), Solid(Hex(0xb9bcc6)), Hex(0x2a2d36), 1.0f);
    }
  } else {
    c.Fill(Ring(body, 5, 7.5f), Solid(Hex(0x7a4218)), 0.7f);
    c.Fill(Intersect(Ring(body, 1, 4), Translate(body, {0, 8})), Solid(Hex(0xffffff)), 0.25f);
  }
  if (damaged) {
    const V2 hit = HitPoint(f);
    c.Fill(Intersect(Ellipse(hit + V2{6, 4}, 22, 14), body), Solid(Hex(0x3b2210)), 0.25f);
    Cracks(c, body, hit, 12, 4, 40, 2.2f, Hex(0x2a160a));
  }
}

void Stone(Canvas& c, const Shape& body, Form f, bool damaged) {
  c.Draw(body, Grain(Linear({0, 8}, Hex(0xb8bcc8), {0, 120}, Hex(0x7b8090)), 5, 10, 0.25f), Ink(), Outline);
  c.Fill(Intersect(Ring(body, 1, 5), Translate(body, {0, 6})), Solid(Hex(0xffffff)), 0.25f);
  Rng rng(f == Form::Round ? 17 : 9);
  if (f == Form::Round) {
    // A boulder: flat faces knocked into it read as a rock, not a ball.
    for (V2 at : {V2{40, 40}, V2{88, 82}, V2{44, 92}})
      c.Fill(Intersect(Ellipse(at, 20, 13, at.X * 2), body), Solid(Hex(0x666b7a)), 0.45f);
  }
  for (int i = 0; i < 30; ++i) {
    const V2 p{rng.Range(14, 114), rng.Range(14, 114)};
    c.Fill(Intersect(Circle(p, rng.Range(0.8f, 1.9f)), Grow(body, -4)), Solid(Hex(0x555a68)), 0.7f);
  }
  if (damaged) {
    const V2 hit = HitPoint(f);
    Cracks(c, body, hit, 21, 4, 46, 2.4f, Hex(0x23252e));
    Cracks(c, body, hit + V2{-20, -22}, 22, 2, 22, 1.8f, Hex(0x23252e));
  }
}

void Glass(Canvas& c, const Shape& body, Form f, bool damaged) {
  // The outline ring is opaque; the pane itself lets the scene through.
  Canvas pane(Side, Side);
  pane.Fill(body, Linear({0, 8}, Hex(0xcff6ff, 0.75f), {0, 120}, Hex(0x74c8ee, 0.55f)));
  pane.Fill(Ring(body, 2, 5), Solid(Hex(0xffffff)), 0.55f);
  for (float x : {30.0f, 52.0f})
    pane.Fill(Intersect(Capsule({x, 104}, {x + 30, 30}, x > 40 ? 2.5f : 5.0f), body), Solid(Hex(0xffffff)), 0.6f);
  if (f == Form::Round) Gloss(pane, {44, 40}, 14, 9, 0.7f);
  c.Blit(pane, 0, 0, 1.0f);
  c.Fill(Ring(Grow(body, Outline), 0, Outline), Solid(Hex(0x1d4a6a)));
  if (damaged) {
    const V2 hit = HitPoint(f);
    Rng rng(31);
    std::vector<Shape> rays;
    for (int i = 0; i < 9; ++i) {
      const float a = i * 40.0f + rng.Range(-12, 12);
      const V2 mid = hit + Rotate({rng.Range(12, 20), 0}, a), end = hit + Rotate({rng.Range(34, 60), 0}, a + rng.Range(-8, 8));
      rays.push_back(Capsule(hit, mid, 1.3f));
      rays.push_back(Capsule(mid, end, 1.0f));
    }
    rays.push_back(Arc(hit, 11, 1.6f, 0, 300));
    const Shape cracks = Intersect(Union(std::move(rays)), body);
    c.Fill(Grow(cracks, 1.0f), Solid(Hex(0x1d4a6a)), 0.8f);
    c.Fill(cracks, Solid(Hex(0xffffff)));
    c.Fill(Circle(hit, 4), Solid(Hex(0x1d4a6a)));
  }
}

Canvas Piece(Material m, Form f, bool damaged) {
  Canvas c(Side, Side);
  const Shape body = Body(f);
  switch (m) {
    case Material::Wood:
      Wood(c, body, f, damaged);
      break;
    case Material::Stone:
      Stone(c, body, f, damaged);
      break;
    case Material::Glass:
      Glass(c, body, f, damaged);
      break;
  }
  return c;
}
}  // namespace

void AddPieces(SpriteList& out) {
  const struct {
    Material m;
    const char* name;
  } materials[] = {{Material::Wood, "wood"}, {Material::Stone, "stone"}, {Material::Glass, "glass"}};
  const struct {
    Form f;
    const char* name;
    const char* intended;
  } forms[] = {
      {Form::Triangle, "triangle", "1.0 x 1.0 m (any box: an upright triangle filling it, apex at the top middle)"},
      {Form::Wedge, "wedge", "1.0 x 1.0 m (any box: a right triangle filling it, the right angle bottom left)"},
      {Form::Round, "round", "1.0 x 1.0 m (a circle filling it: wood a barrel, stone a boulder, glass a ball)"},
  };
  for (const auto& m : materials)
    for (const auto& f : forms)
      for (bool damaged : {false, true}) {
        const std::string file =
            std::string("brick_") + m.name + "_" + f.name + (damaged ? "_damaged" : "") + ".png";
        out.push_back({file, damaged ? "1.0 x 1.0 m" : f.intended, [=] { return Piece(m.m, f.f, damaged); }});
      }
}
