// slingshot: the game's command line. For now it runs scenes headless and reports on them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "HeadlessDriver.h"
#include "Host.h"
#include "Log.h"
#include "SandboxClasses.h"

namespace {
constexpr const char* Usage =
    "usage: slingshot [options]\n"
    "  --headless        run without a window or sound device\n"
    "  --frames N        run N frames, then stop (headless; default 600)\n"
    "  --dt SECONDS      frame time of a headless frame (default 1/60)\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --scene FILE      the scene file to run (default content/scenes/sandbox.json)\n"
    "  --help            this text\n"
    "  --version         the version\n";

struct Options {
  bool headless = false;
  uint64_t frames = 600;
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
  std::string scene = "content/scenes/sandbox.json";
};

bool ParseNumber(std::string_view text, double& out) {
  char* end = nullptr;
  std::string s(text);
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && !s.empty();
}

// Returns 0 to go on, or the exit code.
int Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "slingshot: %s needs %s\n%s", argv[i], what, Usage);
        return nullptr;
      }
      return argv[++i];
    };
    double n = 0;
    if (a == "--help") {
      std::fputs(Usage, stdout);
      return -1;
    } else if (a == "--version") {
      std::printf("slingshot %s\n", SLINGSHOT_VERSION);
      return -1;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames" || a == "--dt" || a == "--seed") {
      const char* v = value("a number");
      if (!v) return 2;
      if (!ParseNumber(v, n) || n < 0 || (a == "--dt" && n <= 0)) {
        std::fprintf(stderr, "slingshot: %s needs a positive number, not '%s'\n", argv[i - 1], v);
        return 2;
      }
      if (a == "--frames") o.frames = static_cast<uint64_t>(n);
      else if (a == "--dt") o.dt = n;
      else o.seed = static_cast<uint64_t>(n);
    } else if (a == "--scene") {
      const char* v = value("a file name");
      if (!v) return 2;
      o.scene = v;
    } else {
      std::fprintf(stderr, "slingshot: unknown option '%s'\n%s", argv[i], Usage);
      return 2;
    }
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (int code = Parse(argc, argv, options)) return code < 0 ? 0 : code;
  if (!options.headless) {
    std::fprintf(stderr, "slingshot: this build has no window yet; run it with --headless\n");
    return 2;
  }

  RegisterSandboxClasses();
  int errors = 0;
  Log::AddSink([&errors](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });

  HostOptions hostOptions;
  hostOptions.seed = options.seed;
  Host host(hostOptions);
  std::string scene = std::filesystem::absolute(options.scene).string();
  if (!host.LoadScene(scene)) return 1;

  HeadlessDriver driver(host, options.dt);
  uint64_t ran = driver.Run(options.frames);

  size_t objects = 0, components = 0;
  std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
    ++objects;
    components += o.ComponentCount();
    for (size_t i = 0; i < o.ChildCount(); ++i) count(*o.Child(i));
  };
  for (const auto& root : host.Roots()) count(*root);
  std::printf("slingshot: ran %llu frames (%.2f s of game time) of %s with seed %llu\n",
              static_cast<unsigned long long>(ran), host.GetClock().Time(), options.scene.c_str(),
              static_cast<unsigned long long>(options.seed));
  std::printf("slingshot: %zu objects, %zu components, %zu routines running, %d error lines\n", objects, components,
              host.Routines().Count(), errors);
  std::printf("slingshot: scene digest %016llx\n", static_cast<unsigned long long>(SceneDigest(host)));
  return errors == 0 ? 0 : 1;
}
