#pragma once
// Reads a whole file given from outside (a scene, an input script, a configuration) with a
// size limit, so that `/dev/zero` or a runaway file is an error instead of all the memory, and
// a folder given where a file belongs is an error instead of an empty text. Writes a whole
// file (a replay, a level) so that a reader never finds half of one.
#include <cstddef>
#include <string>

class TextFile {
 public:
  // Limits by what the file is: scenes are generated and may be large; scripts and
  // configurations are written by hand or by a short tool.
  static constexpr size_t SceneLimit = 64u << 20;   // 64 MiB; the game's scene is about 110 KiB
  static constexpr size_t ScriptLimit = 16u << 20;  // 16 MiB; a soak's hour of input is about 2 MiB
  static constexpr size_t ConfigLimit = 1u << 20;   // 1 MiB; ours are under 1 KiB

  // False with `why` set ("is a folder, not a file", "is larger than ... bytes", ...).
  static bool Read(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
  // Writes `text` to a temporary file beside `path` and renames it over `path`, so the file is
  // either the old one or the new one, whole; its folder is made when missing. False with
  // `why` set, and then `path` is as it was.
  static bool Write(const std::string& path, const std::string& text, std::string& why);
  // The temporary name Write uses for `path`: readers of a folder skip such files.
  static std::string TemporaryName(const std::string& path);
};
