#pragma once
// The one global pseudo-random generator. Everything random in the game draws from here, so
// a run seeded the same way repeats exactly.
#include <cstdint>

class Random {
 public:
  static void Seed(uint64_t seed);
  // An integer in [min, max): max is excluded; max == min gives min. With max < min the
  // roles swap and the draw lies in (max, min].
  static int Range(int min, int max);
  // A float in [min, max], both ends included.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
  // How many draws were made since the last Seed; tests use it to count draws.
  static uint64_t DrawCount();

 private:
  static uint32_t Next();
};
