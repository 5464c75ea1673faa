#pragma once
// Proves a level file winnable in the background, for the editor's Prove button: the program
// running the game plays the level with its validator in a worker process, and the game polls
// this facility each frame for how far it got and, at the end, what it found. The frame never
// waits on it. A program that cannot run workers (a browser) has none: Find() is null.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Host.h"

class LevelProver : public HostSystem {
 public:
  struct Result {
    bool Won = false;
    int BirdsGiven = 0;
    int BirdsNeeded = 0;       // 0: the search found no win
    double Difficulty = 0;     // as the validator's table gives it
    int32_t TwoStarScore = 0;  // the proposed thresholds (0 when not won)
    int32_t ThreeStarScore = 0;
    int Attempts = 0;          // plays the search made
    std::string Error;         // not empty: the proof could not run (the reason, one line)
  };

  // Starts proving `levelFile` (a level file as content/levels/NNN.json); one proof at a
  // time, a second Start cancels the first. False with the reason in `error`.
  virtual bool Start(const std::string& levelFile, std::string& error) = 0;
  virtual bool Running() const = 0;
  // From 0 to 1 while running.
  virtual float Progress() const = 0;
  // The result once, when the proof has ended; empty before.
  virtual std::optional<Result> TakeResult() = 0;
  virtual void Cancel() = 0;

  // The host's prover, or null.
  static LevelProver* Find() { return Host::FindSystem<LevelProver>(); }
};
