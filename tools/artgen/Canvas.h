#pragma once
// A picture being drawn: premultiplied RGBA floats, so that painting over, scaling and
// saving never darken the soft edges.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/Paint.h"
#include "tools/artgen/Shape.h"

class Canvas {
 public:
  Canvas(int width, int height);
  int Width() const { return _width; }
  int Height() const { return _height; }
  V2 Centre() const { return {_width / 2.0f, _height / 2.0f}; }

  // Paints the shape over what is there, with a one-pixel anti-aliased edge; `opacity`
  // scales the paint's alpha.
  void Fill(const Shape& s, const Paint& paint, float opacity = 1.0f);
  // Clears what lies under the shape (edges partly), for bites out of a silhouette.
  void Erase(const Shape& s);
  // The cartoon look: the shape grown by `outlineWidth` in `outline`, then the shape.
  void Draw(const Shape& s, const Paint& fill, Rgba outline, float outlineWidth);
  // Paints `src` scaled by `scale` with its top left at (x, y), bilinear.
  void Blit(const Canvas& src, float x, float y, float scale, float opacity = 1.0f);
  // Softens everything by a box blur of `radius` pixels, for smoke and glows.
  void Blur(int radius);

  // Straight 8-bit RGBA rows, top first.
  std::vector<uint8_t> Rgba8() const;
  // A canvas holding straight 8-bit RGBA rows, top first (as Rgba8 gives them).
  static Canvas FromRgba8(int width, int height, const std::vector<uint8_t>& rgba);

 private:
  struct Px {
    float R = 0, G = 0, B = 0, A = 0;
  };
  void Over(int x, int y, Px src);
  // Calls f(x, y, coverage) for every pixel the shape covers at all.
  template <typename F>
  void Cover(const Shape& s, F&& f);
  Px Sample(float x, float y) const;

  int _width, _height;
  std::vector<Px> _px;
};

// Writes the canvas as a PNG file; false with the reason in `error` when it cannot.
bool SavePng(const Canvas& c, const std::string& path, std::string& error);
// Reads a PNG file (or any picture SDL2_image reads); false with the reason in `error`.
bool LoadPng(const std::string& path, Canvas& out, std::string& error);
