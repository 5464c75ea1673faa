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
  // The whole generator, so that a run can be taken up again from a point (replays).
  struct State {
    uint64_t state = 0;
    uint64_t inc = 0;
  };
  static State GetState();
  static void SetState(State s);

 private:
  static uint32_t Next();
};
