// soundgen: synthesises every sound and piece of music of the game into content/ and
// writes content/sounds/MANIFEST.md with their lengths. Same input, same bytes.
//
//   soundgen --out content
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Ogg.h"
#include "tools/soundgen/Wav.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: soundgen --out CONTENT_DIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[2];
  ClipList clips;
  AddSounds(clips);
  AddMusic(clips);
  std::filesystem::create_directories(root / "sounds");
  std::ofstream manifest(root / "sounds" / "MANIFEST.md", std::ios::binary);
  manifest << "# Sounds and music\n\nSynthesised by `tools/soundgen` (regenerate with `cmake --build BUILD --target "
              "content-assets`).\nSounds are 16-bit PCM mono WAV at 22,050 Hz, music mono Ogg Vorbis at 22,050 Hz. Paths are relative to `content/`, as scene "
              "files name them.\nMusic loops repeat without a seam: play them with the loop flag on.\n\n"
              "| file | seconds | samples | for |\n|---|---|---|---|\n";
  int failures = 0;
  for (const ClipEntry& c : clips) {
    const Samples s = c.Make();
    const std::filesystem::path path = root / c.File;
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    const bool ogg = path.extension() == ".ogg";
    if (!(ogg ? WriteOgg(path.string(), s, error) : WriteWav(path.string(), s, error))) {
      std::fprintf(stderr, "SOUNDGEN: [%s] cannot write: %s\n", path.string().c_str(), error.c_str());
      ++failures;
      continue;
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", Seconds(s));
    manifest << "| `" << c.File << "` | " << seconds << " | " << s.size() << " | " << c.Use << (c.Loop ? " (loop)" : "")
             << " |\n";
  }
  return failures == 0 ? 0 : 1;
}
