// The sprite rasteriser: coverage that matches the shape's area, clean transparency, the
// outline order, lettering, and the names the scenes rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "tools/artgen/Canvas.h"
#include "tools/artgen/Lettering.h"
#include "tools/artgen/Sprites.h"

namespace {
// Sums the alpha bytes, every fourth from index 3, each scaled to 0..1. The result is an area in
// pixels: an edge pixel that is half covered adds about 0.5, so smooth edges count by their share.
float Coverage(const Canvas& c) {
  const std::vector<uint8_t> px = c.Rgba8();
  float sum = 0;
  for (size_t i = 3; i < px.size(); i += 4) sum += px[i] / 255.0f;
  return sum;
}

TEST(Canvas, FilledAreaMatchesTheShapesArea) {
  // Areas are worked by hand. The turned box has half sizes 20 and 10, so 40 * 20 = 800 whatever
  // the angle. The ring is pi * (900 - 400). The grown box becomes 30 by 30 with corners rounded
  // at radius 5, which takes (4 - pi) * 25 off 900.
  const struct {
    const char* Name;
    Shape S;
    float Area;
  } cases[] = {
      {"circle", Circle({40, 40}, 20), std::numbers::pi_v<float> * 400},
      {"box turned 30 degrees", RoundBox({40, 40}, {20, 10}, 0, 30), 800},
      {"triangle", Polygon({{10, 70}, {70, 70}, {40, 10}}), 1800},
      {"ring", Subtract(Circle({40, 40}, 30), Circle({40, 40}, 20)), std::numbers::pi_v<float> * 500},
      {"grown box", Grow(RoundBox({40, 40}, {10, 10}, 0), 5), 900 - (4 - std::numbers::pi_v<float>)*25},
  };
  for (const auto& c : cases) {
    Canvas canvas(80, 80);
    canvas.Fill(c.S, Solid(Hex(0xff0000)));
    // The tolerance is relative, one percent of the area, so the triangle may be off by 18 pixels.
    EXPECT_NEAR(Coverage(canvas), c.Area, c.Area * 0.01f) << c.Name;
  }
}

TEST(Canvas, UntouchedAndErasedPixelsAreAllZero) {
  Canvas c(16, 16);
  c.Fill(Circle({8, 8}, 5), Solid(Hex(0x336699)));
  // Radius 12 reaches past the canvas corners, which lie about 11.3 from the centre, so the soft
  // rim of the fill goes too.
  c.Erase(Circle({8, 8}, 12));
  // Checks colour bytes as well as alpha: colour left under zero alpha would fail.
  for (uint8_t b : c.Rgba8()) ASSERT_EQ(b, 0);
}

TEST(Canvas, DrawPutsTheOutlineAroundAndTheFillInside) {
  Canvas c(40, 40);
  c.Draw(Circle({20, 20}, 10), Solid(Hex(0xffffff)), Hex(0x000000), 4);
  const std::vector<uint8_t> px = c.Rgba8();
  // Reads the red byte, which is enough to tell the white fill from the black outline.
  auto at = [&](int x, int y) { return px[(y * 40 + x) * 4]; };
  EXPECT_EQ(at(20, 20), 255);              // fill
  EXPECT_EQ(at(20, 7), 0);                 // outline ring, 12 px above the centre
  EXPECT_EQ(px[(2 * 40 + 2) * 4 + 3], 0);  // outside both
}

TEST(Lettering, KnownCharactersAreInkedAndUnknownOnesAreBlank) {
  for (const char* text : {"A", "0", "!", "x"}) {
    Canvas c(40, 40);
    c.Fill(Lettering(text, {20, 20}, 4), Solid(Hex(0xffffff)));
    // A square of side 4 covers 16 pixels, so six squares make 96; asking for five leaves room for
    // rounding.
    EXPECT_GE(Coverage(c), 5 * 16.0f) << text;  // "!" has the fewest squares, six
  }
  Canvas blank(40, 40);
  blank.Fill(Lettering("~", {20, 20}, 4), Solid(Hex(0xffffff)));
  EXPECT_EQ(Coverage(blank), 0.0f);
  EXPECT_EQ(LetteringWidth("AB", 2), 22.0f);
  EXPECT_EQ(LetteringWidth("", 2), 0.0f);
}

TEST(Sprites, EveryNameTheScenesUseIsDrawnOnce) {
  std::set<std::string> names;
  // insert reports false for a name already in the set, so a duplicate is named as it is met, and
  // the filled set then serves the lookups below.
  for (const SpriteEntry& e : AllSprites()) EXPECT_TRUE(names.insert(e.File).second) << "twice: " << e.File;
  // The check runs one way: a sprite absent from this list passes, but a listed name that is not
  // drawn fails.
  for (const char* need : {"bird_mtndew.png",    "bird_sanic.png",
                           "bird_nuke.png",      "bird_doritos.png",
                           "bird_cluster.png",   "pig.png",
                           "pig_damaged.png",    "fake_pig.png",
                           "brick_wood.png",     "brick_wood_damaged.png",
                           "brick_stone.png",    "brick_stone_damaged.png",
                           "brick_glass.png",    "brick_glass_damaged.png",
                           "brick_tnt.png",      "brick_tnt_damaged.png",
                           "slingshot_back.png", "slingshot_front.png",
                           "ground.png",         "bg_ep1_sky.png",
                           "bg_ep1_far.png",     "bg_ep1_near.png",
                           "bg_ep2_sky.png",     "bg_ep2_far.png",
                           "bg_ep2_near.png",    "hitmarker.png",
                           "smoke.png",          "explosion.png",
                           "fx_1.png",           "fx_2.png",
                           "fx_3.png",           "fx_4.png",
                           "fx_1_fake.png",      "fx_2_fake.png",
                           "fx_3_fake.png",      "fx_4_fake.png",
                           "ui_button.png",      "ui_button_small.png",
                           "ui_panel.png",       "ui_lock.png",
                           "ui_star.png",        "ui_pause.png",
                           "logo.png",           "tutorial/frame_000.png"})
    EXPECT_TRUE(names.count(need)) << "missing: " << need;
}
}  // namespace
