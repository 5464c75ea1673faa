// slingshot_soak: the soak player in one headless process.
//   slingshot_soak [--levels N] [--seed S] [--every N] [--scene FILE] [--trace FILE]
// Prints a line of figures every N levels (default 100) and exits 1 on an error line or a
// stuck game. Build it with the sanitizers (build/rel-san) to have leaks reported at exit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "tools/soak/SoakPlayer.h"

int main(int argc, char** argv) {
  int levels = 1000, every = 100;
  uint64_t seed = 1;
  AppOptions options;
  options.headless = true;
  options.scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!v) {
      std::fprintf(stderr, "slingshot_soak: '%s' needs a value\n", a.c_str());
      return 2;
    }
    ++i;
    if (a == "--levels") levels = std::atoi(v);
    else if (a == "--every") every = std::atoi(v);
    else if (a == "--seed") seed = std::strtoull(v, nullptr, 10);
    else if (a == "--scene") options.scene = v;
    else if (a == "--trace") options.trace = v;
    else {
      std::fprintf(stderr, "slingshot_soak: unknown option '%s'\n", a.c_str());
      return 2;
    }
  }
  if (levels < 1 || every < 1) {
    std::fprintf(stderr, "slingshot_soak: --levels and --every take a whole number above 0\n");
    return 2;
  }
  // Progress of a soak is nobody's: a folder of its own, removed at the end.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("slingshot-soak-" + std::to_string(::getpid()));
  options.dataDir = data.string();
  options.seed = seed;
  int code = 0;
  {
    SoakPlayer player(options, seed, levels, every);
    code = player.Run() ? 0 : 1;
    const auto& w = player.Windows();
    if (!w.empty())
      std::printf("soak: %d levels; first window %.1f us a frame, %ld KiB; last %.1f us, %ld KiB; pooled %zu -> %zu\n",
                  w.back().LastLevel, w.front().MeanFrameMicros, w.front().ResidentKiB, w.back().MeanFrameMicros,
                  w.back().ResidentKiB, w.front().PooledObjects, w.back().PooledObjects);
  }
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
  return code;
}
