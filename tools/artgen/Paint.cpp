#include "tools/artgen/Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

Rgba Hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}
Rgba Shade(Rgba c, float k) {
  const Rgba target = k > 0 ? Rgba{1, 1, 1, c.A} : Rgba{0, 0, 0, c.A};
  return Mix(c, target, std::abs(k));
}
Rgba WithAlpha(Rgba c, float alpha) { return {c.R, c.G, c.B, alpha}; }

Paint Solid(Rgba c) {
  return [c](V2) { return c; };
}

Paint Linear(V2 from, Rgba a, V2 to, Rgba b) {
  const V2 d = to - from;
  const float len2 = std::max(Dot(d, d), 1e-6f);
  return [=](V2 p) { return Mix(a, b, std::clamp(Dot(p - from, d) / len2, 0.0f, 1.0f)); };
}

Paint Radial(V2 centre, float radius, Rgba inner, Rgba outer) {
  return [=](V2 p) { return Mix(inner, outer, std::clamp(Length(p - centre) / radius, 0.0f, 1.0f)); };
}

Paint Bands(V2 from, V2 to, std::vector<Rgba> colours) {
  const V2 d = to - from;
  const float len2 = std::max(Dot(d, d), 1e-6f);
  return [=, cs = std::move(colours)](V2 p) {
    const float t = std::clamp(Dot(p - from, d) / len2, 0.0f, 1.0f) * (cs.size() - 1);
    const size_t i = std::min(static_cast<size_t>(t), cs.size() - 2);
    return Mix(cs[i], cs[i + 1], t - i);
  };
}

Paint Grain(Paint base, uint32_t seed, float scale, float amount) {
  return [=](V2 p) { return Shade(base(p), (Fbm(p.X / scale, p.Y / scale, seed) - 0.5f) * 2.0f * amount); };
}

Paint Streaks(Paint base, uint32_t seed, float length, float width, float amount) {
  return [=](V2 p) {
    const float n = Fbm(p.X / length, p.Y / width, seed);
    // Folding the noise gives thin dark grain lines rather than soft clouds.
    const float lines = std::abs(std::sin(n * 18.0f));
    return Shade(base(p), (lines - 0.6f) * amount);
  };
}

uint64_t Rng::Next() {
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) / 16777216.0f; }
int Rng::Int(int lo, int hiExclusive) {
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hiExclusive - lo));
}

namespace {
float Lattice(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

float ValueNoise(float x, float y, uint32_t seed, int period) {
  const float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = x0 + 1;
  if (period > 0) {
    x0 = ((x0 % period) + period) % period;
    x1 = ((x1 % period) + period) % period;
  }
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
  const float c = Lattice(x0, y0 + 1, seed), d = Lattice(x1, y0 + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, uint32_t seed, int period) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < 4; ++i) {
    sum += ValueNoise(x, y, seed + i * 101u, period) * amp;
    norm += amp;
    x *= 2;
    y *= 2;
    period *= 2;
    amp *= 0.5f;
  }
  return sum / norm;
}
