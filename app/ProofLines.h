#pragma once
// What a proof's worker prints on stdout, one line each, and how the game reads it back:
//   PROGRESS <attempts> <estimate>      as the search goes (attempts made, at most how many)
//   RESULT won=1 given=3 needed=2 difficulty=1.850 two=21000 three=27500 attempts=412
//   ERROR <reason>                      the proof could not run
// Anything else is not a line of a proof.
#include <string>
#include <string_view>

#include "platform/core/LevelProver.h"

class ProofLines {
 public:
  struct Line {
    enum class Kind { Garbage, Progress, Result, Error };
    Kind Type = Kind::Garbage;
    int Attempts = 0, Estimate = 0;  // of a progress line
    LevelProver::Result Outcome;     // of a result or error line
  };

  static std::string Progress(int attempts, int estimate);
  static std::string Result(const LevelProver::Result& r);
  // The reason on one line: line breaks become spaces.
  static std::string Error(std::string_view reason);
  // One line, without its line break. An error's reason is made printable and bounded.
  static Line Parse(std::string_view line);
};
