#pragma once
// Counts heap allocations: the program that links AllocationCounter.cpp has its global
// operator new and delete replaced, so every allocation made by the host, the game code and
// the standard library is seen while counting is on.
#include <cstddef>
#include <cstdint>

class AllocationCounter {
 public:
  static void SetCounting(bool on);
  static bool Counting();
  static uint64_t Allocations();
  static uint64_t Bytes();
  // Prints the call stacks of the next `n` counted allocations to stderr (pipe them through
  // c++filt); StacksLeft says how many are still to come.
  static void PrintStacks(int n);
  static int StacksLeft();
};
