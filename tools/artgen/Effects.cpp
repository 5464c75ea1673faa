// Hit marker, smoke, explosion and the full-screen meme effects, each effect with a
// tamer fake picture for when the real ones are switched off.
#include <cmath>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
constexpr int FxW = 640, FxH = 360;

Canvas Hitmarker(bool fake) {
  Canvas c(128, 128);
  const V2 m = c.Centre();
  if (fake) {
    c.Draw(Star(m, 8, 52, 26, 22), Solid(Hex(0xfff27a)), Ink(), 5);
    c.Fill(Lettering("POW", m, 5, -8), Solid(Hex(0xff3a3a)));
    return c;
  }
  std::vector<Shape> bars;
  for (int i = 0; i < 4; ++i) {
    const V2 dir = Rotate({1, 0}, 45.0f + 90.0f * i);
    bars.push_back(Capsule(m + dir * 18, m + dir * 50, 6));
  }
  c.Draw(Union(std::move(bars)), Solid(Hex(0xffffff)), Ink(), 4);
  return c;
}

Canvas Smoke() {
  Canvas c(128, 128);
  Rng rng(8);
  for (int i = 0; i < 9; ++i) {
    const V2 p = c.Centre() + V2{rng.Range(-30, 30), rng.Range(-26, 30)};
    const float r = rng.Range(16, 28);
    c.Fill(Circle(p, r), Radial(p + V2{-r * 0.3f, -r * 0.4f}, r * 1.4f, Hex(0xf4f4f8), Hex(0xa8aab8)), 0.85f);
  }
  c.Blur(2);
  return c;
}

Canvas Explosion() {
  Canvas c(256, 256);
  const V2 m = c.Centre();
  c.Fill(Circle(m, 120), Radial(m, 120, Hex(0xffb040, 0.6f), Hex(0xff6020, 0.0f)));
  c.Draw(Star(m, 12, 112, 64, 7), Solid(Hex(0xff4a1a)), Ink(), 6);
  c.Draw(Star(m, 10, 82, 46, -12), Solid(Hex(0xff9a1a)), Hex(0xd02a0a), 3);
  c.Fill(Star(m, 8, 52, 30, 20), Solid(Hex(0xffe04a)));
  c.Fill(Circle(m, 24), Solid(Hex(0xfffbe0)));
  Rng rng(14);
  for (int i = 0; i < 7; ++i) {
    const V2 p = m + Rotate({rng.Range(60, 100), 0}, rng.Range(0, 360));
    c.Draw(Circle(p, rng.Range(6, 11)), Solid(Hex(0x4a4450)), Ink(), 3);
  }
  return c;
}

// A full-screen frame: a vignette that darkens the edges so the centre piece stands out.
Canvas Screen(Rgba edge) {
  Canvas c(FxW, FxH);
  c.Fill(RoundBox(c.Centre(), c.Centre(), 0), Radial(c.Centre(), 380, WithAlpha(edge, 0.0f), WithAlpha(edge, 0.7f)));
  return c;
}

Canvas Wow(bool fake) {
  Canvas c = Screen(fake ? Hex(0xffc0e0) : Hex(0x000000));
  const V2 m = c.Centre();
  if (fake) {
    Burst(c, m, 150, 20, Hex(0xfff0b0, 0.8f), Hex(0xffd0e8, 0.7f), 5);
    for (int i = 0; i < 5; ++i)
      c.Draw(Circle(m + Rotate({118, 0}, 72.0f * i), 16), Solid(Hex(0xffffff)), Hex(0xff8fc8), 3);
    Caption(c, "NICE", m, 18, Linear(m + V2{0, -60}, Hex(0xffffff), m + V2{0, 60}, Hex(0xffb0d8)), -6);
    return c;
  }
  const Rgba rainbow[] = {Hex(0xff3a3a), Hex(0xffa31a), Hex(0xfff23a), Hex(0x3aff6a), Hex(0x3ab4ff), Hex(0xb43aff)};
  for (int i = 0; i < 24; ++i) {
    const float a0 = 15.0f * i, a1 = a0 + 9;
    c.Fill(Polygon({m, m + Rotate({520, 0}, a0), m + Rotate({520, 0}, a1)}), Solid(rainbow[i % 6]), 0.75f);
  }
  Caption(c, "WOW", m + V2{0, -6}, 22, Linear(m + V2{0, -110}, Hex(0xfff27a), m + V2{0, 90}, Hex(0xff7a1a)), -10, 12);
  Caption(c, "SUCH PIG", m + V2{140, 128}, 6, Solid(Hex(0xffffff)), 8);
  Caption(c, "VERY BOOM", m + V2{-120, -135}, 6, Solid(Hex(0x7affd8)), -12);
  return c;
}

Canvas GoodGame(bool fake) {
  Canvas c = Screen(fake ? Hex(0x9ad8ff) : Hex(0x000000));
  const V2 m = c.Centre();
  if (fake) {
    // Round reading glasses and a polite remark.
    for (float side : {-1.0f, 1.0f})
      c.Draw(Subtract(Circle(m + V2{side * 70, -40}, 52), Circle(m + V2{side * 70, -40}, 42)), Solid(Hex(0xc87a2a)),
             Ink(), 4);
    c.Draw(Arc(m + V2{0, -30}, 22, 9, 30, 150), Solid(Hex(0xc87a2a)), Ink(), 4);
    Caption(c, "GOOD GAME", m + V2{0, 90}, 11, Solid(Hex(0xffffff)));
    return c;
  }
  Shades(c, m + V2{-80, -40}, m + V2{80, -40}, 58, -6);
  for (V2 p : {V2{-230, -110}, V2{240, -90}, V2{-200, 120}, V2{220, 130}})
    c.Draw(Star(m + p, 4, 26, 7, 0), Solid(Hex(0xffffff)), Ink(), 3);
  Caption(c, "GG", m + V2{0, 100}, 20, Linear(m + V2{0, 50}, Hex(0x7affd8), m + V2{0, 150}, Hex(0x1ab46a)), 4);
  return c;
}

Canvas Scope(bool fake) {
  Canvas c = Screen(fake ? Hex(0xffe0a0) : Hex(0x200000));
  const V2 m = c.Centre();
  if (fake) {
    const Rgba rings[] = {Hex(0xff3a3a), Hex(0xffffff), Hex(0xff3a3a), Hex(0xffffff), Hex(0xff3a3a)};
    for (int i = 0; i < 5; ++i) c.Draw(Circle(m, 130.0f - i * 26), Solid(rings[i]), Ink(), 4);
    Caption(c, "BULLSEYE", m + V2{0, 150}, 8, Solid(Hex(0xfff27a)));
    return c;
  }
  const Shape ring = Subtract(Circle(m, 150), Circle(m, 138));
  std::vector<Shape> cross{ring, Capsule(m + V2{-190, 0}, m + V2{-30, 0}, 4), Capsule(m + V2{30, 0}, m + V2{190, 0}, 4),
                           Capsule(m + V2{0, -190}, m + V2{0, -30}, 4), Capsule(m + V2{0, 30}, m + V2{0, 190}, 4)};
  for (int i = 1; i < 5; ++i) {
    cross.push_back(Capsule(m + V2{-60.0f - 20 * i, -8}, m + V2{-60.0f - 20 * i, 8}, 2.5f));
    cross.push_back(Capsule(m + V2{60.0f + 20 * i, -8}, m + V2{60.0f + 20 * i, 8}, 2.5f));
  }
  c.Draw(Union(std::move(cross)), Solid(Hex(0x111111)), Hex(0xff3a3a), 3);
  c.Fill(Circle(m, 6), Solid(Hex(0xff2a2a)));
  Caption(c, "360", m + V2{-150, -110}, 14, Solid(Hex(0xff3a3a)), -14);
  Caption(c, "NO SCOPE!!", m + V2{110, 128}, 6, Solid(Hex(0xffffff)), 10);
  return c;
}

Canvas Combo(bool fake) {
  Canvas c = Screen(fake ? Hex(0xb0f0c0) : Hex(0x0a0020));
  const V2 m = c.Centre();
  if (fake) {
    const Rgba arcs[] = {Hex(0xff5a5a), Hex(0xffb03a), Hex(0xfff05a), Hex(0x6ae87a), Hex(0x5ab4ff), Hex(0xb07aff)};
    for (int i = 0; i < 6; ++i) c.Fill(Arc(m + V2{0, 80}, 200.0f - i * 16, 16, 0, 180), Solid(arcs[i]));
    Cloud(c, m + V2{-200, 80});
    Cloud(c, m + V2{200, 80});
    Caption(c, "COMBO", m + V2{0, -120}, 12, Solid(Hex(0xffffff)));
    return c;
  }
  // A glowing pyramid with an eye, lens-flare rays and a combo counter.
  Burst(c, m + V2{0, -20}, 300, 32, Hex(0x3affd8, 0.25f), Hex(0x3a1a8a, 0.0f), 3);
  const Shape pyramid = Polygon({m + V2{0, -150}, m + V2{150, 110}, m + V2{-150, 110}});
  c.Fill(Grow(pyramid, 26), Solid(Hex(0x3affd8)), 0.25f);
  c.Draw(pyramid, Linear(m + V2{0, -150}, Hex(0xfff27a), m + V2{0, 110}, Hex(0x1ab46a)), Ink(), 6);
  for (int i = 1; i < 4; ++i) {
    const float y = -150.0f + 65.0f * i, half = 150.0f * (y + 150) / 260.0f;
    c.Fill(Intersect(Capsule(m + V2{-half, y}, m + V2{half, y}, 2), pyramid), Solid(Ink()), 0.6f);
  }
  c.Draw(Ellipse(m + V2{0, -40}, 34, 18), Solid(Hex(0xffffff)), Ink(), 4);
  c.Fill(Circle(m + V2{0, -40}, 11), Solid(Hex(0x1a6aff)));
  c.Fill(Circle(m + V2{0, -40}, 5), Solid(Ink()));
  Caption(c, "x3 COMBO", m + V2{0, 140}, 7, Solid(Hex(0xff4fd8)), -4);
  return c;
}
}  // namespace

void AddEffects(SpriteList& out) {
  out.push_back({"hitmarker.png", "0.6 x 0.6 m", [] { return Hitmarker(false); }});
  out.push_back({"fake_hitmarker.png", "0.6 x 0.6 m (fake picture of hitmarker.png)", [] { return Hitmarker(true); }});
  out.push_back({"smoke.png", "1.0 x 1.0 m", Smoke});
  out.push_back({"explosion.png", "3 x 3 m (a blast of radius 1.5 m)", Explosion});
  const char* screen = "full screen, 1280 x 720 canvas";
  const char* fake = "full screen, 1280 x 720 canvas (fake picture)";
  out.push_back({"fx_1.png", screen, [] { return Wow(false); }});
  out.push_back({"fx_1_fake.png", fake, [] { return Wow(true); }});
  out.push_back({"fx_2.png", screen, [] { return GoodGame(false); }});
  out.push_back({"fx_2_fake.png", fake, [] { return GoodGame(true); }});
  out.push_back({"fx_3.png", screen, [] { return Scope(false); }});
  out.push_back({"fx_3_fake.png", fake, [] { return Scope(true); }});
  out.push_back({"fx_4.png", screen, [] { return Combo(false); }});
  out.push_back({"fx_4_fake.png", fake, [] { return Combo(true); }});
}
