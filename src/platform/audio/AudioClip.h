#pragma once
// A sound clip: a WAV or OGG file and its length in seconds. Content writes it as
// {"File": "sounds/hit.wav"} (the length is read from the file's header) or with
// "Length" given outright. A clip with no file is "no clip". Two clips are the same clip
// when they name the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

struct AudioClip {
  std::string File;   // relative to the content root
  float Length = 0;   // seconds; 0: read from the file

  bool Empty() const { return File.empty(); }
  // The length in seconds: the one given, else the file's (0, with one error line per
  // file, when it cannot be read).
  float GetLength() const;
  bool operator==(const AudioClip& o) const { return File == o.File; }

  static void Describe(RecordBuilder<AudioClip>& r) { r.Field("File", &AudioClip::File).Field("Length", &AudioClip::Length); }
};

// Reads the length of a WAV (PCM data size over byte rate) or Ogg Vorbis (last granule
// position over sample rate) file. False, with the reason in `error`, for anything else.
bool ReadClipLength(const std::string& path, float& seconds, std::string& error);
// The same for the file's bytes.
bool ClipLengthOf(const std::vector<uint8_t>& bytes, float& seconds, std::string& error);
