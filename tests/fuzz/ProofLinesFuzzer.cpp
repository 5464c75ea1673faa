// A proof's worker's output lines as the game reads them: any bytes give garbage, progress, a
// result or an error; what was read is written again and reads back the same, and an error's
// reason is one line of valid UTF-8 of bounded length, as the log and the trace take it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/ProofLines.h"

namespace {
// Written again, without its line break, and read back.
ProofLines::Line Again(std::string line) {
  if (line.empty() || line.back() != '\n') __builtin_trap();
  line.pop_back();
  return ProofLines::Parse(line);
}

bool ValidUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ProofLines::Line line = ProofLines::Parse(text);
  using Kind = ProofLines::Line::Kind;
  switch (line.Type) {
    case Kind::Garbage:
      break;
    case Kind::Progress: {
      if (line.Attempts < 0 || line.Estimate < 0) __builtin_trap();
      const ProofLines::Line back = Again(ProofLines::Progress(line.Attempts, line.Estimate));
      if (back.Type != Kind::Progress || back.Attempts != line.Attempts || back.Estimate != line.Estimate) __builtin_trap();
      break;
    }
    case Kind::Result: {
      const LevelProver::Result& r = line.Outcome;
      if (r.BirdsGiven < 0 || r.BirdsNeeded < 0 || r.Attempts < 0 || !r.Error.empty()) __builtin_trap();
      const ProofLines::Line back = Again(ProofLines::Result(r));
      const LevelProver::Result& b = back.Outcome;
      // The difficulty is written to three decimals: half of the last one off, and a hair
      // for the decimal that has no exact binary form.
      if (back.Type != Kind::Result || b.Won != r.Won || b.BirdsGiven != r.BirdsGiven || b.BirdsNeeded != r.BirdsNeeded ||
          b.TwoStarScore != r.TwoStarScore || b.ThreeStarScore != r.ThreeStarScore || b.Attempts != r.Attempts ||
          !(std::fabs(b.Difficulty - r.Difficulty) <= 0.0005 + 1e-9))
        __builtin_trap();
      break;
    }
    case Kind::Error: {
      const std::string& why = line.Outcome.Error;
      if (why.empty() || why.size() > 400 || !ValidUtf8(why)) __builtin_trap();
      for (unsigned char c : why)
        if (c < 0x20 || c == 0x7f) __builtin_trap();
      // Written again it is an error line with the same reason.
      const ProofLines::Line back = Again(ProofLines::Error(why));
      if (back.Type != Kind::Error || back.Outcome.Error != why) __builtin_trap();
      break;
    }
  }
  return 0;
}
