#pragma once
// Colours and paints: what a shape is filled with at each pixel.
#include <cstdint>
#include <functional>

#include "tools/artgen/Shape.h"

// Straight (not premultiplied) colour, channels 0 to 1.
struct Rgba {
  float R = 0, G = 0, B = 0, A = 1;
};
// 0xRRGGBB as a colour.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);
// k > 0 lightens toward white, k < 0 darkens toward black; alpha kept.
Rgba Shade(Rgba c, float k);
Rgba WithAlpha(Rgba c, float alpha);

using Paint = std::function<Rgba(V2)>;

Paint Solid(Rgba c);
Paint Linear(V2 from, Rgba a, V2 to, Rgba b);
Paint Radial(V2 centre, float radius, Rgba inner, Rgba outer);
// Bands of colours from `from` to `to`, each blending into the next.
Paint Bands(V2 from, V2 to, std::vector<Rgba> colours);
// Light and dark blotches over a paint: fractal noise of feature size `scale` pixels.
Paint Grain(Paint base, uint32_t seed, float scale, float amount);
// Noise stretched along x, for wood.
Paint Streaks(Paint base, uint32_t seed, float length, float width, float amount);

// Deterministic pseudo-random numbers (SplitMix64): the same seed gives the same art.
class Rng {
 public:
  explicit Rng(uint64_t seed) : _state(seed) {}
  uint64_t Next();
  float Range(float lo, float hi);
  int Int(int lo, int hiExclusive);

 private:
  uint64_t _state;
};

// Smooth value noise in [0, 1]; `period` > 0 makes it repeat along x every period cells.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);
// Four octaves of value noise in [0, 1].
float Fbm(float x, float y, uint32_t seed, int period = 0);
