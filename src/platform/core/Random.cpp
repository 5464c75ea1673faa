#include "platform/core/Random.h"

namespace {
// PCG32 (XSH RR): small state, good statistics, and the same sequence on every platform.
struct Pcg32 {
  uint64_t state = 0x853c49e6748fea9bULL;
  uint64_t inc = 0xda3e39cb94b95bdbULL;
  uint64_t draws = 0;

  void Seed(uint64_t seed) {
    state = 0;
    inc = (seed << 1u) | 1u;
    draws = 0;
    Step();
    state += 0x853c49e6748fea9bULL ^ seed;
    Step();
  }
  uint32_t Step() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
  }
};

Pcg32& Generator() {
  static Pcg32 g;
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Generator().Seed(seed); }

uint32_t Random::Next() {
  Pcg32& g = Generator();
  ++g.draws;
  return g.Step();
}

uint64_t Random::DrawCount() { return Generator().draws; }

Random::State Random::GetState() { return {Generator().state, Generator().inc}; }

void Random::SetState(State s) {
  Generator().state = s.state;
  Generator().inc = s.inc | 1u;  // the increment of a PCG stream is always odd
}

int Random::Range(int min, int max) {
  if (min == max) {
    ++Generator().draws;  // still one draw, so callers' draw counts do not depend on the range
    return min;
  }
  bool swapped = max < min;
  int64_t lo = swapped ? max : min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(swapped ? min : max) - lo);
  // Multiply-shift bound (Lemire) with rejection of the biased low part.
  uint64_t m = static_cast<uint64_t>(Next()) * span;
  auto low = static_cast<uint32_t>(m);
  if (low < span) {
    auto threshold = static_cast<uint32_t>((-static_cast<uint32_t>(span)) % static_cast<uint32_t>(span));
    while (low < threshold) {
      m = static_cast<uint64_t>(Next()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  auto offset = static_cast<int64_t>(m >> 32);
  return static_cast<int>(swapped ? static_cast<int64_t>(min) - offset : lo + offset);
}

float Random::Value() {
  // 24 bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
  return static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }
