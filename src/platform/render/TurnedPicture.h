#pragma once
// A white picture's coverage (a text's alpha) turned and coloured ahead of drawing, for a
// renderer that would otherwise do both again at every draw. SDL's software renderer turns a
// copy by making and rotating fresh surfaces on each call, and a tinted copy leaves its fast
// blitter for a per-pixel one several times slower; a caption keeps its turn and colour for
// as long as it is on screen, so one turned picture serves all its frames.
#include <cstdint>
#include <vector>

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct TurnedPicture {
  std::vector<uint32_t> Pixels;  // ARGB8888, straight alpha, Width a row
  int Width = 0, Height = 0;
  // Where the top-left pixel goes, in pixels from the centre the picture was turned about.
  float Left = 0, Top = 0;
};

// `coverage` is w x h bytes, row after row. Turned `degrees` clockwise on a y-down screen about
// its centre, nearest pixel (as SDL turns unsmoothed textures), each pixel `tint` with alpha
// tint.a times the coverage; cut to the pixels left with any alpha. Upright, pixel (x, y) of
// the picture lands on Left + x, Top + y exactly. Empty when nothing is left to draw.
TurnedPicture TurnCoverage(const uint8_t* coverage, int w, int h, float degrees, Rgba8 tint);
