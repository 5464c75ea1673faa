// The slingshot, the ground and the two episodes' backgrounds. Layers that repeat
// sideways (ground, far and near hills) use whole numbers of waves across their width so
// their left and right edges meet.
#include <cmath>
#include <numbers>

#include "tools/artgen/Cartoon.h"
#include "tools/artgen/Sprites.h"

namespace {
constexpr float Pi = std::numbers::pi_v<float>;

using Waves = std::vector<std::pair<int, float>>;  // (whole cycles across, amplitude in pixels)

// A hill line across the width made of whole sine cycles, so it tiles.
float Ridge(float x, float width, float base, const Waves& waves, float phase) {
  // Y grows downward, so a larger base puts the line lower. Each wave gets its own multiple of the
  // phase (1, 2 and so on), so the waves start at different points, while whole cycles give x = 0
  // and x = width the same height.
  float y = base;
  int i = 0;
  for (auto [cycles, amp] : waves) y += amp * std::sin(2 * Pi * cycles * x / width + phase * (++i));
  return y;
}

// Everything below a ridge line, as a distance: the height difference over the slope's
// length, exact enough for a one-pixel edge and far cheaper than a polygon of the line.
Shape RidgeShape(int width, int height, float base, const Waves& waves, float phase) {
  // The amplitudes add up to the furthest the line can rise, which sets the top of the box: the
  // grass at 26 with waves of 3 and 1.5 starts at 21.5.
  float reach = 0;
  for (auto [cycles, amp] : waves) reach += std::abs(amp);
  auto ridge = [=](float x) { return Ridge(x, static_cast<float>(width), base, waves, phase); };
  return {[ridge](V2 p) {
            // A steep line is closer than the height difference says: 2 px above a slope of 1 is
            // 1.41 px away. Only height counts here, so the left, right and bottom edges of the
            // picture get no outline.
            const float slope = ridge(p.X + 0.5f) - ridge(p.X - 0.5f);
            return (ridge(p.X) - p.Y) / std::sqrt(1 + slope * slope);
          },
          {0, base - reach, static_cast<float>(width), static_cast<float>(height)}};
}

Canvas Ground() {
  constexpr int W = 512, H = 128;
  Canvas c(W, H);
  const Shape grass = RidgeShape(W, H, 26, {{8, 3.0f}, {20, 1.5f}}, 0.7f);
  const Shape dirt = RidgeShape(W, H, 40, {{6, 2.5f}, {16, 1.5f}}, 1.9f);
  c.Fill(grass, Linear({0, 20}, Hex(0x7ee04a), {0, 46}, Hex(0x3e9a22)));
  // Dirt noise repeats every 16 cells across, the tile's width.
  c.Fill(dirt, [](V2 p) {
    const float n = Fbm(p.X / 32.0f, p.Y / 32.0f, 4, 16);
    return Shade(Mix(Hex(0xa8703c), Hex(0x6e4424), p.Y / H), (n - 0.5f) * 0.5f);
  });
  c.Fill(Subtract(Grow(dirt, 3), dirt), Solid(Hex(0x2c5a14)), 0.8f);
  Rng rng(5);
  for (int i = 0; i < 14; ++i) {
    // Stones stay 12 px from the sides and are at most 10 px from middle to tip, so none has its
    // body cut at the seam.
    const V2 p{rng.Range(12, W - 12), rng.Range(64, H - 14)};
    c.Draw(Ellipse(p, rng.Range(5, 10), rng.Range(3, 6)), Solid(Hex(0x9a9aa6)), Hex(0x4a3a2a), 2);
  }
  for (int x = 4; x < W; x += 7) {
    // These waves and this phase must match `grass`, or the blades leave its edge. Each blade is
    // rooted 6 px below the line and its tip ends 3 to 8 px above it.
    const float top = Ridge(static_cast<float>(x), W, 26, {{8, 3.0f}, {20, 1.5f}}, 0.7f);
    const float lean = rng.Range(-3, 3);
    c.Fill(Capsule({static_cast<float>(x), top + 6}, {x + lean, top - rng.Range(3, 8)}, 1.4f), Solid(Hex(0x9cf26a)));
  }
  return c;
}

Canvas Ep1Sky() {
  Canvas c(1024, 512);
  // With the centre as half extents too, the box runs from the origin to twice the centre and so
  // fills the canvas.
  c.Fill(RoundBox(c.Centre(), c.Centre(), 0), Linear({0, 0}, Hex(0x46b4f6), {0, 512}, Hex(0xe2f6ff)));
  const V2 sun{820, 110};
  for (int i = 0; i < 3; ++i) c.Fill(Circle(sun, 110.0f - i * 28), Solid(Hex(0xfff6b0)), 0.18f);
  c.Draw(Circle(sun, 54), Radial(sun + V2{-14, -14}, 60, Hex(0xfffbd0), Hex(0xffd23a)), Hex(0xf0a020), 4);
  Cloud(c, {180, 120}, 1.2f);
  Cloud(c, {520, 80}, 0.8f);
  Cloud(c, {640, 230}, 1.0f);
  Cloud(c, {90, 300}, 0.7f);
  return c;
}

Canvas Ep1Far() {
  Canvas c(1024, 256);
  const Shape back = RidgeShape(1024, 256, 110, {{3, 34.0f}, {7, 14.0f}}, 0.4f);
  const Shape front = RidgeShape(1024, 256, 150, {{2, 26.0f}, {5, 12.0f}}, 2.1f);
  c.Draw(back, Linear({0, 70}, Hex(0xa6cfe8), {0, 256}, Hex(0x7aa8cc)), Hex(0x6a94b8), 3);
  c.Draw(front, Linear({0, 110}, Hex(0x8cc4a8), {0, 256}, Hex(0x5e9a88)), Hex(0x4e8074), 3);
  return c;
}

void Tree(Canvas& c, V2 foot, float s) {
  // The trunk reaches up to 42 * s above the foot, and the crown drawn next covers its top.
  c.Draw(RoundBox(foot + V2{0, -20 * s}, {6 * s, 22 * s}, 3 * s), Solid(Hex(0x8a5a2c)), Ink(), 3);
  const Shape crown = Union({Circle(foot + V2{0, -58 * s}, 26 * s), Circle(foot + V2{-20 * s, -42 * s}, 18 * s),
                             Circle(foot + V2{20 * s, -42 * s}, 18 * s)});
  c.Draw(crown, Radial(foot + V2{-10 * s, -70 * s}, 50 * s, Hex(0x9ee860), Hex(0x3c9a2a)), Ink(), 3);
}

Canvas Ep1Near() {
  Canvas c(1024, 256);
  const Shape hills = RidgeShape(1024, 256, 170, {{2, 22.0f}, {6, 8.0f}}, 1.2f);
  const float xs[] = {90, 310, 560, 700, 905};
  const float ss[] = {1.0f, 0.8f, 1.2f, 0.7f, 0.9f};
  // Trees come before the hills: each foot is 8 px below the ridge, so the hill fill hides the
  // trunk's end. The waves here and for the flowers have to match `hills`.
  for (int i = 0; i < 5; ++i) Tree(c, {xs[i], Ridge(xs[i], 1024, 170, {{2, 22.0f}, {6, 8.0f}}, 1.2f) + 8}, ss[i]);
  c.Draw(hills, Linear({0, 140}, Hex(0x8ad850), {0, 256}, Hex(0x3f8f2a)), Ink(), 3);
  Rng rng(12);
  for (int i = 0; i < 24; ++i) {
    const float x = rng.Range(10, 1014);
    const float y = Ridge(x, 1024, 170, {{2, 22.0f}, {6, 8.0f}}, 1.2f) + rng.Range(14, 70);
    const Rgba petal = i % 3 == 0 ? Hex(0xffffff) : (i % 3 == 1 ? Hex(0xffe04a) : Hex(0xff8fc8));
    c.Fill(Star({x, y}, 5, 5, 2.5f), Solid(petal));
  }
  return c;
}

Canvas Ep2Sky() {
  Canvas c(1024, 512);
  c.Fill(RoundBox(c.Centre(), c.Centre(), 0),
         Bands({0, 0}, {0, 512}, {Hex(0x1c0838), Hex(0x5a1a80), Hex(0xc2348e), Hex(0xff7a7a), Hex(0xffc27a)}));
  Rng rng(3);
  for (int i = 0; i < 70; ++i) {
    const V2 p{rng.Range(0, 1024), rng.Range(0, 220)};
    c.Fill(Circle(p, rng.Range(0.8f, 2.2f)), Solid(Hex(0xffffff)), rng.Range(0.4f, 1.0f));
  }
  // The striped sunset sun: bars cut out of its lower half.
  const V2 sun{512, 330};
  Shape disc = Circle(sun, 150);
  // Bars sit 20 to 140 px below the centre and grow from 6 to 22 px in height. Their half width of
  // 160 passes the radius of 150, so each cuts right across; the last spans 129 to 151 and takes
  // the bottom rim away.
  for (int i = 0; i < 6; ++i) disc = Subtract(disc, RoundBox(sun + V2{0, 20.0f + i * 24}, {160, 3.0f + i * 1.6f}, 0));
  // Growing by 18 px closes even the widest gap, 11 px from edge to middle, so the glow also shows
  // between the bars.
  c.Fill(Grow(disc, 18), Solid(Hex(0xff9ad0)), 0.25f);
  c.Fill(disc, Linear(sun + V2{0, -150}, Hex(0xfff27a), sun + V2{0, 150}, Hex(0xff3f9a)));
  return c;
}

Canvas Ep2Far() {
  Canvas c(1024, 256);
  // Triangle mountains with a neon grid, repeated four times across the width; the
  // repeats just outside the picture supply the halves that cross its edges, so it tiles.
  for (int k = -1; k <= 4; ++k) {
    const float x = k * 256.0f;
    for (auto [dx, h, w] : {std::tuple{60.0f, 150.0f, 120.0f}, {180.0f, 110.0f, 100.0f}, {256.0f, 130.0f, 90.0f}}) {
      const V2 peak{x + dx, 256 - h};
      // The base lies 4 px under the picture, which keeps its 3 px outline out of sight.
      const Shape m = Polygon({peak, {x + dx + w, 260}, {x + dx - w, 260}});
      c.Draw(m, Linear(peak, Hex(0x6a2aa8), {peak.X, 256}, Hex(0x2a0e52)), Hex(0xff4fd8), 3);
      std::vector<Shape> grid;
      for (int i = 1; i < 5; ++i) {
        // Lines widen with depth like the mountain: for h = 150, w = 120 and i = 2 the line is 60
        // px under the peak and reaches 48 px to each side.
        const float y = peak.Y + h * i / 5.0f, half = w * i / 5.0f;
        grid.push_back(Capsule({peak.X - half, y}, {peak.X + half, y}, 1.0f));
      }
      for (int i = -2; i <= 2; ++i) grid.push_back(Capsule(peak, {peak.X + w * i / 2.5f, 256}, 1.0f));
      c.Fill(Intersect(Union(std::move(grid)), m), Solid(Hex(0x4fe8ff)), 0.8f);
    }
  }
  return c;
}

void Palm(Canvas& c, V2 foot, float s, float lean) {
  const V2 top = foot + V2{lean * s, -120 * s};
  std::vector<Shape> trunk;
  for (int i = 0; i < 8; ++i) {
    const float t = i / 8.0f;
    // Radii shrink from 9 * s at the foot to about 6.4 * s in the last circle, while the sine bows
    // the trunk sideways by up to 10 * s.
    trunk.push_back(Circle(foot + (top - foot) * t + V2{std::sin(t * 2.5f) * 10 * s, 0}, (9 - 3 * t) * s));
  }
  const Rgba dark = Hex(0x2a0a3a);
  c.Draw(Union(std::move(trunk)), Solid(Hex(0x4a1a5a)), dark, 3);
  std::vector<Shape> leaves;
  for (int i = 0; i < 6; ++i) {
    // Angles from -160 to -20 fan the leaves from left to right over the top, since negative turns
    // go upward on screen.
    const float a = -160.0f + i * 28.0f;
    leaves.push_back(Ellipse(top + Rotate({36 * s, 0}, a), 40 * s, 8 * s, a + 12));
  }
  c.Draw(Union(std::move(leaves)), Solid(Hex(0x3a0f52)), Hex(0xff4fd8), 2.5f);
}

Canvas Ep2Near() {
  Canvas c(1024, 256);
  Palm(c, {140, 236}, 1.1f, 30);
  Palm(c, {600, 240}, 0.9f, -26);
  Palm(c, {860, 236}, 1.2f, 18);
  // The dune line lies no lower than y = 219, so the palm feet at 236 and 240 are buried once the
  // dunes are drawn over them.
  const Shape dunes = RidgeShape(1024, 256, 200, {{3, 14.0f}, {7, 5.0f}}, 0.3f);
  c.Draw(dunes, Linear({0, 180}, Hex(0x7a2a8a), {0, 256}, Hex(0x2a0a3a)), Hex(0xff4fd8), 3);
  return c;
}
}  // namespace

// Draws one layer per call: false gives the stem and back arm and returns, true gives the front
// arm alone. A full slingshot takes both calls, with the bird drawn between them.
void DrawSlingshotFrame(Canvas& c, V2 base, float s, bool frontOnly) {
  const Rgba wood = Hex(0xb06a2c), leather = Hex(0x5a2e1a);
  const V2 fork = base + V2{0, -100 * s};
  if (!frontOnly) {
    const Shape back = Union(Capsule(base, fork, 13 * s), Capsule(fork, base + V2{30 * s, -210 * s}, 11 * s));
    // Grain runs along the stem: noise stretched up and down.
    c.Draw(back,
           Streaks(Linear(base + V2{-13 * s, 0}, Shade(wood, 0.1f), base + V2{13 * s, 0}, Shade(wood, -0.35f)), 17,
                   5 * s, 70 * s, 0.3f),
           Ink(), 5 * s);
    c.Draw(RoundBox(base + V2{30 * s, -196 * s}, {13 * s, 7 * s}, 3 * s, 17), Solid(leather), Ink(), 3 * s);
    return;
  }
  const Shape front = Capsule(fork + V2{0, 6 * s}, base + V2{-34 * s, -208 * s}, 11 * s);
  c.Draw(front,
         Streaks(Linear(fork + V2{-10 * s, 0}, Shade(wood, 0.25f), fork + V2{10 * s, 0}, Shade(wood, -0.2f)), 18, 5 * s,
                 70 * s, 0.3f),
         Ink(), 5 * s);
  c.Draw(RoundBox(base + V2{-33 * s, -194 * s}, {13 * s, 7 * s}, 3 * s, -17), Solid(leather), Ink(), 3 * s);
  c.Fill(Capsule(fork + V2{-6 * s, -4 * s}, base + V2{-36 * s, -172 * s}, 2.5f * s), Solid(Hex(0xffffff)), 0.35f);
}

void AddScenery(SpriteList& out) {
  auto sling = [](bool front) {
    return [=] {
      Canvas c(128, 256);
      // Both layers use the same foot, so they line up when placed on the same pivot. The stem's
      // round end just fits: 238 + 13 for the radius + 5 for the outline = 256.
      DrawSlingshotFrame(c, {64, 238}, 1.0f, front);
      return c;
    };
  };
  out.push_back({"slingshot_back.png", "1.0 x 2.0 m; the stem and back arm, drawn behind the bird", sling(false)});
  out.push_back(
      {"slingshot_front.png", "1.0 x 2.0 m, same pivot as the back; the front arm, drawn over the bird", sling(true)});
  // At 128 px to the metre, the grass line's base of 26 px is the 0.2 m named here.
  out.push_back({"ground.png", "4 x 1 m, repeats sideways; grass top at 0.2 m from the top edge", Ground});
  out.push_back({"bg_ep1_sky.png", "40 x 20 m, fixed behind everything (episode 1)", Ep1Sky});
  out.push_back({"bg_ep1_far.png", "40 x 10 m, repeats sideways; far parallax layer (episode 1)", Ep1Far});
  out.push_back({"bg_ep1_near.png", "40 x 10 m, repeats sideways; near parallax layer (episode 1)", Ep1Near});
  out.push_back({"bg_ep2_sky.png", "40 x 20 m, fixed behind everything (episode 2)", Ep2Sky});
  out.push_back({"bg_ep2_far.png", "40 x 10 m, repeats sideways; far parallax layer (episode 2)", Ep2Far});
  out.push_back({"bg_ep2_near.png", "40 x 10 m, repeats sideways; near parallax layer (episode 2)", Ep2Near});
}
