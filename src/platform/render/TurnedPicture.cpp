#include "platform/render/TurnedPicture.h"

#include <algorithm>
#include <cmath>

TurnedPicture TurnCoverage(const uint8_t* coverage, int w, int h, float degrees, Rgba8 tint) {
  TurnedPicture out;
  if (!coverage || w <= 0 || h <= 0 || tint.a == 0) return out;
  const double a = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  // The turned picture's box; upright, exactly the picture's own, so nothing moves by rounding.
  int bw = w, bh = h;
  if (degrees != 0) {
    // A hair under, so an exact 90-degree turn keeps its size instead of gaining a pixel.
    bw = static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-3));
    bh = static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-3));
  }
  const double halfW = bw * 0.5, halfH = bh * 0.5;
  std::vector<uint8_t> alpha(static_cast<size_t>(bw) * bh, 0);
  int x0 = bw, y0 = bh, x1 = -1, y1 = -1;
  for (int y = 0; y < bh; ++y) {
    const double dy = y + 0.5 - halfH;
    for (int x = 0; x < bw; ++x) {
      const double dx = x + 0.5 - halfW;
      // Back from the screen to the picture: the inverse of a clockwise turn.
      const double u = c * dx + s * dy + w * 0.5, v = -s * dx + c * dy + h * 0.5;
      if (u < 0 || v < 0) continue;
      const int iu = static_cast<int>(u), iv = static_cast<int>(v);
      if (iu >= w || iv >= h) continue;
      const uint8_t cov = coverage[static_cast<size_t>(iv) * w + iu];
      const uint8_t al = static_cast<uint8_t>((cov * tint.a + 127) / 255);
      if (al == 0) continue;
      alpha[static_cast<size_t>(y) * bw + x] = al;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return out;
  out.Width = x1 - x0 + 1;
  out.Height = y1 - y0 + 1;
  out.Left = static_cast<float>(x0 - halfW);
  out.Top = static_cast<float>(y0 - halfH);
  out.Pixels.assign(static_cast<size_t>(out.Width) * out.Height, 0);
  const uint32_t rgb = static_cast<uint32_t>(tint.r) << 16 | static_cast<uint32_t>(tint.g) << 8 | tint.b;
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x)
      if (const uint8_t al = alpha[static_cast<size_t>(y + y0) * bw + x + x0])
        out.Pixels[static_cast<size_t>(y) * out.Width + x] = static_cast<uint32_t>(al) << 24 | rgb;
  return out;
}
