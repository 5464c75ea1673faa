// Replay files (saved by the game, shared by players, edited by hand): any bytes give either a
// replay within its bounds or one short error line naming the file, which leaves the replay
// as it was; a replay read is written again and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Replay.h"
#include "tests/fuzz/FuzzFiles.h"

namespace {
// Long enough for the file's name and a cut quotation of what is wrong, not for the quotation
// whole: a 60 KB name quoted in full is a fault.
constexpr size_t LongestLine = 600;

bool Refused(const Replay& r, const std::string& path, const std::string& error) {
  const std::string prefix = "REPLAY: [" + path + "] ";
  return error.size() > prefix.size() && error.starts_with(prefix) && error.size() - path.size() <= LongestLine &&
         r.Level == 99 && r.Frames.empty();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  const std::string path = fuzz::Write("replay.json", {reinterpret_cast<const char*>(data), size});
  Replay r;
  r.Level = 99;
  r.Frames.clear();
  std::string error;
  if (!r.Load(path, error)) {
    if (!Refused(r, path, error)) __builtin_trap();
    return 0;
  }
  if (r.Frames.size() > Replay::MaxFrames || r.LastThrow > r.Frames.size() || r.Level < 1) __builtin_trap();
  if (r.ShowFrom(1.5) > r.LastThrow) __builtin_trap();
  // What the game writes of it, it reads back, and writes the same again.
  const std::string text = r.Text();
  const std::string again = fuzz::Write("again.json", text);
  Replay back;
  if (!back.Load(again, error)) __builtin_trap();
  if (back.Frames.size() != r.Frames.size() || back.Text() != text) __builtin_trap();
  return 0;
}
