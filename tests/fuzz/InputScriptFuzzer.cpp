// Input scripts: any bytes give a script or one error naming a line; a parsed script is then
// played into an input system, frame by frame, with hooks that answer as a scene would.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  InputScript script;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!script.Parse(text, "fuzz.jsonl", error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  InputScript::Hooks hooks;
  hooks.elementCenter = [](std::string_view path, Vec2& screen) {
    screen = {static_cast<float>(path.size()), 10};
    return !path.empty() && path[0] != '!';
  };
  hooks.pullPoints = [](Vec2& bird, Vec2& wait) {
    bird = {-2, -1};
    wait = {-2, -1.25f};
    return true;
  };
  Input input;
  // Frames can be far apart; only frames with actions (and the one after, for releases)
  // can change anything, so a bounded walk over the first ones covers the behaviour.
  const uint64_t last = script.LastFrame();
  for (uint64_t frame = 1, steps = 0; frame <= last + 1 && steps < 512; ++frame, ++steps) {
    if (script.Apply(frame, input, hooks, error) != InputScript::Result::Continue) break;
    input.OnInput();
  }
  return 0;
}
