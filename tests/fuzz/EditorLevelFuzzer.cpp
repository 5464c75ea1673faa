// A level file opened in the editor (one of ours, or edited by hand): any bytes give either a
// document or one error line, with the editor's prefix, that leaves the document as it was;
// a document read is written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/GameClasses.h"
#include "game/editor/EditorDocument.h"
#include "platform/core/Log.h"

namespace {
// The palette read once; each input starts from a copy with one piece placed.
EditorDocument Fresh() {
  static const EditorDocument prototype = [] {
    Log::SetStderr(false);
    RegisterGameClasses();  // a level is read through the game's classes
    EditorDocument doc;
    std::string error;
    if (!doc.LoadPalette(SLINGSHOT_PALETTE, error)) __builtin_trap();
    doc.Place("wood-post", {3, 0});
    return doc;
  }();
  return prototype;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EditorDocument doc = Fresh();
  const std::vector<Piece> before = doc.Pieces();
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!doc.LoadText(text, "fuzz.json", error)) {
    // The line quotes the file where it names what is wrong (an unknown bird "S\nic"), with its
    // control bytes escaped: one line, whoever shows it.
    if (!error.starts_with("EDITOR: [fuzz.json] ") || error.find('\n') != std::string::npos || doc.Pieces() != before)
      __builtin_trap();
    return 0;
  }
  EditorDocument again = Fresh();
  if (!again.LoadText(doc.ToLevelJson(doc.LevelName()), "again.json", error)) __builtin_trap();
  if (again.Pieces().size() != doc.Pieces().size() || again.Birds() != doc.Birds() ||
      again.Background() != doc.Background())
    __builtin_trap();
  // Edits on what was read keep to the rules: nothing below the ground.
  if (!doc.Pieces().empty()) {
    doc.Move(0, {1, -5});
    doc.Turn(0, 1);
    const Piece& p = doc.Pieces()[0];
    if (doc.BoundsOf(*doc.FindKind(p.Kind), p.Position, p.Angle).Min.y < -0.01f) __builtin_trap();
    doc.Undo();
    doc.Undo();
  }
  return 0;
}
