#include "tools/artgen/Canvas.h"

#include <algorithm>
#include <cmath>

// Starts fully transparent. The cast comes before the product, so a large picture does not
// overflow int.
Canvas::Canvas(int width, int height) : _width(width), _height(height), _px(static_cast<size_t>(width) * height) {}

// Blends a premultiplied colour over the pixel without checking bounds, so callers clip first.
// White at half cover, 0.5 in all four channels, over opaque black gives grey 0.5 with alpha 1.
void Canvas::Over(int x, int y, Px s) {
  Px& d = _px[static_cast<size_t>(y) * _width + x];
  const float k = 1.0f - s.A;
  d = {s.R + d.R * k, s.G + d.G * k, s.B + d.B * k, s.A + d.A * k};
}

template <typename F>
void Canvas::Cover(const Shape& s, F&& f) {
  // One pixel of margin leaves room for the soft edge outside the box. A shape wholly off the
  // canvas gives an empty range and paints nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(s.Box.MinX - 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(s.Box.MinY - 1)));
  const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(s.Box.MaxX + 1)));
  const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(s.Box.MaxY + 1)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distance is measured from the pixel's centre and is negative inside: 0 covers half, -0.5
      // or deeper covers all, 0.5 or more nothing.
      const float cover = std::clamp(0.5f - s.Distance({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      if (cover > 0) f(x, y, cover);
    }
}

void Canvas::Fill(const Shape& s, const Paint& paint, float opacity) {
  Cover(s, [&](int x, int y, float cover) {
    const Rgba c = paint({x + 0.5f, y + 0.5f});
    // The paint's alpha is straight, so colour is multiplied by the final alpha here, as Over
    // expects.
    const float a = std::clamp(c.A * cover * opacity, 0.0f, 1.0f);
    Over(x, y, {c.R * a, c.G * a, c.B * a, a});
  });
}

void Canvas::Erase(const Shape& s) {
  Cover(s, [&](int x, int y, float cover) {
    Px& d = _px[static_cast<size_t>(y) * _width + x];
    const float keep = 1.0f - cover;
    d = {d.R * keep, d.G * keep, d.B * keep, d.A * keep};
  });
}

void Canvas::Draw(const Shape& s, const Paint& fill, Rgba outline, float outlineWidth) {
  // The ink lies under the whole shape, not just round it. The soft edge of the fill therefore
  // blends into ink, and a translucent fill lets the ink show through.
  Fill(Grow(s, outlineWidth), Solid(outline));
  Fill(s, fill);
}

Canvas::Px Canvas::Sample(float x, float y) const {
  // Pixel centres sit at halves. After the shift, x = 2.5 reads pixel 2 alone, and x = 3 mixes
  // pixels 2 and 3 equally.
  x -= 0.5f;
  y -= 0.5f;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float tx = x - ix, ty = y - iy;
  auto at = [&](int px, int py) {
    // Outside counts as transparent, so the border of a blitted picture fades out.
    if (px < 0 || py < 0 || px >= _width || py >= _height) return Px{};
    return _px[static_cast<size_t>(py) * _width + px];
  };
  auto lerp = [](Px a, Px b, float t) {
    return Px{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
  };
  return lerp(lerp(at(ix, iy), at(ix + 1, iy), tx), lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

void Canvas::Blit(const Canvas& src, float x, float y, float scale, float opacity) {
  const int x0 = std::max(0, static_cast<int>(std::floor(x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(y)));
  const int x1 = std::min(_width, static_cast<int>(std::ceil(x + src._width * scale)));
  const int y1 = std::min(_height, static_cast<int>(std::ceil(y + src._height * scale)));
  // Shrinking a lot needs several taps per pixel, else thin outlines flicker away.
  const int taps = std::clamp(static_cast<int>(std::ceil(1.0f / scale)), 1, 8);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      Px sum{};
      for (int j = 0; j < taps; ++j) {
        for (int i = 0; i < taps; ++i) {
          const Px s = src.Sample((px + (i + 0.5f) / taps - x) / scale, (py + (j + 0.5f) / taps - y) / scale);
          sum = {sum.R + s.R, sum.G + s.G, sum.B + s.B, sum.A + s.A};
        }
      }
      const float k = opacity / (taps * taps);
      Over(px, py, {sum.R * k, sum.G * k, sum.B * k, sum.A * k});
    }
  }
}

void Canvas::Blur(int radius) {
  // Averaging along rows and then columns equals a square average with fewer reads: for radius 2,
  // 10 per pixel instead of 25.
  auto pass = [&](bool horizontal) {
    // Results go to a second buffer because neighbours still need the unblurred values.
    std::vector<Px> out(_px.size());
    const int n = horizontal ? _width : _height, lines = horizontal ? _height : _width;
    for (int line = 0; line < lines; ++line) {
      auto idx = [&](int i) {
        // Beyond the border the edge pixel is repeated, so the blur does not fade the picture's
        // rim.
        i = std::clamp(i, 0, n - 1);
        return horizontal ? static_cast<size_t>(line) * _width + i : static_cast<size_t>(i) * _width + line;
      };
      for (int i = 0; i < n; ++i) {
        Px sum{};
        for (int k = -radius; k <= radius; ++k) {
          const Px& p = _px[idx(i + k)];
          sum = {sum.R + p.R, sum.G + p.G, sum.B + p.B, sum.A + p.A};
        }
        const float w = 1.0f / (2 * radius + 1);
        out[idx(i)] = {sum.R * w, sum.G * w, sum.B * w, sum.A * w};
      }
    }
    _px = std::move(out);
  };
  pass(true);
  pass(false);
}

std::vector<uint8_t> Canvas::Rgba8() const {
  std::vector<uint8_t> out(_px.size() * 4);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < _px.size(); ++i) {
    const Px& p = _px[i];
    // Undoes the multiplication by alpha; near zero it gives black instead of dividing.
    const float inv = p.A > 1e-6f ? 1.0f / p.A : 0.0f;
    out[i * 4 + 0] = byte(p.R * inv);
    out[i * 4 + 1] = byte(p.G * inv);
    out[i * 4 + 2] = byte(p.B * inv);
    out[i * 4 + 3] = byte(p.A);
    // Fully transparent pixels all read as zero, so PNG bytes do not depend on what was
    // painted and then covered with nothing.
    if (out[i * 4 + 3] == 0) out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = 0;
  }
  return out;
}

Canvas Canvas::FromRgba8(int width, int height, const std::vector<uint8_t>& rgba) {
  Canvas c(width, height);
  // Data that is too short leaves the remaining pixels transparent, and extra data is ignored.
  for (size_t i = 0; i < c._px.size() && i * 4 + 3 < rgba.size(); ++i) {
    const float a = rgba[i * 4 + 3] / 255.0f;
    c._px[i] = {rgba[i * 4] / 255.0f * a, rgba[i * 4 + 1] / 255.0f * a, rgba[i * 4 + 2] / 255.0f * a, a};
  }
  return c;
}
