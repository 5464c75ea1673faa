#pragma once
// Reads a whole file given from outside (a scene, an input script, a configuration) with a
// size limit, so that a runaway file is an error instead of all the memory, and only a regular
// file: a folder, a pipe (which would block the open for ever) or a device (`/dev/zero`) given
// where a file belongs is an error instead of an empty, endless or stuck read. Writes a whole
// file (a replay, a level) so that a reader never finds half of one.
#include <cstddef>
#include <functional>
#include <string>

class TextFile {
 public:
  // Limits by what the file is: scenes are generated and may be large; scripts and
  // configurations are written by hand or by a short tool.
  static constexpr size_t SceneLimit = 64u << 20;   // 64 MiB; the game's scene is about 110 KiB
  static constexpr size_t ScriptLimit = 16u << 20;  // 16 MiB; a soak's hour of input is about 2 MiB
  // 64 MiB; the longest attempt a replay keeps (Replay::MaxFrames), every frame with a time of
  // its own, a pointer move, a touch and a stick's two axes, is about 52 MiB; one of a level won
  // in a minute is a few KiB.
  static constexpr size_t ReplayLimit = 64u << 20;
  static constexpr size_t ConfigLimit = 1u << 20;   // 1 MiB; ours are under 1 KiB

  // False with `why` set ("is a folder, not a file", "is not a regular file (...)", "is larger
  // than the limit of ... bytes", ...).
  static bool Read(const std::string& path, size_t maxBytes, std::string& text, std::string& why);
  // Writes `text` to a temporary file of its own beside `path` and renames it over `path`, so
  // the file is either the old one or the new one, whole, even with two writers at once; its
  // folder is made when missing. False with `why` set, and then `path` is as it was.
  static bool Write(const std::string& path, const std::string& text, std::string& why);
  // Writes a new file under the first free one of `pathOf(1)`, `pathOf(2)`, ..., with the text
  // `textOf(path)` gives for it. The file is made whole beside its name and linked in only where
  // nothing is yet, so two copies of the game saving at once take two names and never share
  // one. The path written, or empty with `why` set.
  static std::string WriteNew(const std::function<std::string(int)>& pathOf,
                              const std::function<std::string(const std::string& path)>& textOf, std::string& why);
  // Whether `name` is one of the temporary files Write and WriteNew make (`NAME.XXXXXX.tmp`):
  // readers of a folder skip them.
  static bool IsTemporary(const std::string& name);
  // Removes the temporary files in `folder` left by writes that never ended (a killed game)
  // and older than `seconds`, so that a write of another copy still running is not touched.
  // The number removed.
  static int RemoveStaleTemporaries(const std::string& folder, double seconds = 60);
};

// A file written in pieces by a writer of its own (the GIF encoder, frame by frame), put in
// place whole as TextFile::Write puts its text: written into a temporary file of its own beside
// its name (`NAME.XXXXXX.tmp`, its folder made when missing), then renamed over the name, so
// two copies writing one file at once leave one of theirs whole. Dropped without a Commit, the
// temporary is removed and the name is as it was.
class FileDraft {
 public:
  FileDraft() = default;
  ~FileDraft();
  FileDraft(const FileDraft&) = delete;
  FileDraft& operator=(const FileDraft&) = delete;

  // Makes the temporary for `path`; false with `why` set.
  bool Open(const std::string& path, std::string& why);
  // A descriptor of the temporary for a writer that closes the one it is given (giflib's
  // EGifOpenFileHandle): a copy, so the draft keeps its own to put the file on the disk.
  // -1 when it is not open or no descriptor is left.
  int Hand() const;
  // The temporary's path while it is written, for what is set by name (its permissions).
  const std::string& Temporary() const { return _temp; }
  // Puts what was written on the disk and renames it over the path; false with `why` set,
  // and then the path is as it was.
  bool Commit(std::string& why);

 private:
  std::string _path, _temp;
  int _fd = -1;
};
