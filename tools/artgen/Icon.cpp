// The game's icon: the green bird in front of the slingshot on a sky tile. Drawn anew at
// each size from the same shapes (they are distance functions), so that small icons stay
// sharp instead of being scaled down from a big one.
#include "tools/artgen/Sprites.h"

Canvas DrawIcon(int size) {
  Canvas c(size, size);
  // Laid out on a 256-pixel tile and scaled to `size`.
  const float k = size / 256.0f;
  const Shape tile = RoundBox({128 * k, 128 * k}, {120 * k, 120 * k}, 44 * k);
  c.Draw(tile, Linear({0, 8 * k}, Hex(0x7fd0ff), {0, 248 * k}, Hex(0x2f86d8)), Hex(0x14365a), 6 * k);
  // Grass along the bottom, inside the tile only.
  c.Fill(Intersect(Ellipse({128 * k, 262 * k}, 170 * k, 62 * k), Grow(tile, -3 * k)), Solid(Hex(0x5cb82e)));
  DrawSlingshotFrame(c, {84 * k, 232 * k}, 0.9f * k, false);
  DrawBirdMtnDew(c, {150 * k, 124 * k}, 1.4f * k);
  DrawSlingshotFrame(c, {84 * k, 232 * k}, 0.9f * k, true);
  return c;
}
