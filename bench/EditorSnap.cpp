// The level editor's document on the game's first, largest and last levels: what a dragged
// piece's ghost costs each frame (snapped, then settled clear of the others), an edit with its
// undo step, a level read and a level written. Prints microseconds per call.
#include <chrono>
#include <cstdio>
#include <string>

#include "game/editor/EditorDocument.h"
#include "platform/core/Log.h"

namespace {
const std::string Content = std::string(SLINGSHOT_SOURCE_DIR) + "/content/";

template <class F>
double MicrosecondsEach(int times, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) f(i);
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / times;
}
}  // namespace

int main() {
  Log::SetStderr(false);
  std::printf("%5s %6s %12s %12s %12s %12s\n", "level", "pieces", "ghost us", "place+undo", "read us", "write us");
  for (int n : {1, 25, 35, 37, 38, 50}) {
    char file[64];
    std::snprintf(file, sizeof file, "levels/%03d.json", n);
    EditorDocument doc;
    std::string error;
    if (!doc.LoadPalette(Content + "editor/palette.json", error) || !doc.Load(Content + file, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // A beam dragged across the whole level at the height of its pieces.
    const double ghost = MicrosecondsEach(2000, [&](int i) {
      const Vec2 at{12.0f + static_cast<float>(i % 200) * 0.1f, 0.5f + static_cast<float>(i % 13) * 0.6f};
      volatile float y = doc.Settle("wood-beam", doc.Snap("wood-beam", at, 15), 15).y;
      (void)y;
    });
    const double place = MicrosecondsEach(500, [&](int i) {
      doc.Place("stone-block", {14.0f + static_cast<float>(i % 160) * 0.1f, 2});
      doc.Undo();
    });
    EditorDocument reader = doc;
    const double read = MicrosecondsEach(20, [&](int) { reader.Load(Content + file, error); });
    std::string text;
    const double write = MicrosecondsEach(50, [&](int) { text = doc.ToLevelJson(std::to_string(n)); });
    std::printf("%5d %6zu %12.1f %12.1f %12.1f %12.1f\n", n, doc.Pieces().size(), ghost, place, read, write);
  }
  return 0;
}
