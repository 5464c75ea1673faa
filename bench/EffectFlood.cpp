// bench_effects: a level of thousands of pieces run through the real program with its
// effects on (hit markers, smoke, captions, sounds) and every frame drawn by the software
// renderer: the worst frame, the peak memory of the process, and how many effects the run
// made and had alive at once.
//
//   bench_effects [--layout drop|stack|both] [--columns N] [--rows N] [--frames N] [--window]
//                 [--no-captions] [--shots DIR EVERY] [--worst N]
//   bench_effects --real-levels [--jobs N] [--levels A-B]
//
// The level is written to a temporary folder and opened as a player's own level
// (--level-file); it is never one of the game's levels. Layouts:
//   drop   glass blocks in a grid of rows 1.5 m apart, all falling when the level opens:
//          each row lands on the one below and breaks it, until the whole grid is down;
//   stack  wooden blocks standing in columns, touching, and one throw into them.
// Each case runs in a child process of its own, so the peak memory is that case's alone.
// --no-captions turns the player's caption setting off, to see what the rest costs.
// --shots DIR EVERY keeps a headless picture of every EVERY-th frame in DIR/shots, to see
// what was drawn (give one --layout). --worst N lists the N slowest frames and their numbers.
// --window runs the program's window (an X display is needed: `xvfb-run -a bench_effects
// --window`) instead of headless drawing.
//
// --real-levels measures the game's own levels instead: each is proven by the level
// validator in a process of its own (every attempt of its search is a real play), and the
// table gives, for each kind of effect, the most that were on at once and started in one
// frame over all those plays, and how many the limits skipped. The limits are set above
// these figures.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/LevelValidator.h"
#include "app/ValidatorCommands.h"
#include "bench/QuietStdout.h"
#include "game/meme/MemeSettings.h"
#include "game/meme/MlgText.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer2D.h"
#include "utils/EffectCap.h"
#include "utils/ObjectPooler.h"

namespace {
using WallClock = std::chrono::steady_clock;

struct Options {
  int columns = 100, rows = 50;
  uint64_t frames = 900;
  bool window = false;
  bool captions = true;  // false: the player's caption setting off, to see what the rest costs
  std::string shots;     // headless: a folder kept with a picture every `shotEvery` frames
  uint64_t shotEvery = 0;
  int worst = 0;  // how many of the slowest frames to list, with their numbers
};

// One piece of the level file, as the level generator writes them.
void Piece(std::ostream& out, const std::string& name, const char* tag, const char* material, float x, float y, float w,
           float h, float mass, int health) {
  const std::string size = "[" + std::to_string(w) + ", " + std::to_string(h) + "]";
  out << R"({"name": ")" << name << R"(", "tag": ")" << tag << R"(", "position": [)" << x << ", " << y
      << R"(], "components": [{"type": "SpriteRenderer", "Sprite": {"File": "sprites/)" << material
      << R"(.png", "Size": )" << size << R"(}}, {"type": "Rigidbody2D", "Mass": )" << mass
      << R"(, "AngularDrag": 1}, {"type": "BoxCollider2D", "Size": )" << size
      << R"(, "Friction": 0.7}, {"type": "Health", "StartHealth": )" << health << R"(, "ChangeHealth": )"
      << health / 2 << R"(, "DamagedSprite": {"File": "sprites/)" << material << R"(_damaged.png", "Size": )" << size
      << "}}]}";
}

// A pig every 100 pieces, so the level is not won before it comes down.
std::string LevelFile(const std::string& layout, const Options& o) {
  std::ostringstream out;
  out << R"({"name": "Flood", "active": false, "components": [{"type": "Level", "MtnDews": 3, )"
      << R"("TwoStarScore": 7000, "ThreeStarScore": 15000}], "children": [)";
  const bool drop = layout == "drop";
  const float side = 0.4f, pitch = drop ? 0.5f : side;  // metres
  // From a row to the next, metres: a glass block dropped 1.1 m lands at 4.6 m/s, which
  // costs the block it lands on 35 health of its 25.
  const float rise = drop ? 1.5f : side;
  int n = 0;
  for (int r = 0; r < o.rows; ++r)
    for (int c = 0; c < o.columns; ++c, ++n) {
      if (n) out << ", ";
      const float x = 12 + c * pitch, y = side / 2 + r * rise;
      const std::string name = "P" + std::to_string(n);
      if (n % 100 == 99)
        Piece(out, name, "Pig", "pig", x, y, side, side, 0.8f, 26);
      else if (drop)
        Piece(out, name, "Brick", "brick_glass", x, y, side, side, 1.3f * side * side, 25);
      else
        Piece(out, name, "Brick", "brick_wood", x, y, side, side, 2.2f * side * side, 60);
    }
  out << "]}\n";
  return out.str();
}

// Watches every frame from its start: the wall time since the last frame started (the
// whole frame, drawing included), and the effects alive.
class FrameProbe final : public HostSystem {
 public:
  std::vector<double> frameMs;
  int mostCaptions = 0, mostHitmarks = 0, mostSmoke = 0, mostSounds = 0;

  void OnInput() override {
    const auto now = WallClock::now();
    if (_started) frameMs.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
    _started = true;
    _last = now;
    if (const MlgText* captions = MlgText::Instance()) mostCaptions = std::max(mostCaptions, captions->OnScreen());
    if (const ObjectPooler* pool = ObjectPooler::Instance()) {
      mostHitmarks = std::max(mostHitmarks, pool->CountInUse("Hitmark"));
      mostSmoke = std::max(mostSmoke, pool->CountInUse("Smoke"));
      mostSounds = std::max(mostSounds, pool->CountInUse("AudioPool"));
    }
  }

 private:
  bool _started = false;
  WallClock::time_point _last;
};

long PeakRssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

int CountEvents(const std::string& trace, const std::string& type) {
  std::ifstream in(trace);
  const std::string key = "\"type\":\"" + type + "\"";
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(key) != std::string::npos;
  return n;
}

// The case in this (child) process; prints its line.
int RunCase(const std::string& layout, const Options& opt, const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.headless = !opt.window;
  o.contentDir = std::string(SLINGSHOT_SOURCE_DIR) + "/content";
  o.levelFile = (dir / "flood.json").string();
  o.frames = opt.frames;
  o.framesGiven = true;
  o.dtGiven = true;  // 1/60 s a frame in the window too, so both runs play the same
  o.dataDir = (dir / "data").string();
  o.input = (dir / "play.jsonl").string();
  o.trace = (dir / "trace.jsonl").string();
  if (!opt.window) {
    // Headless, drawing is asked for through screenshots: every frame is drawn, one written.
    o.screenshotEvery = opt.shots.empty() ? opt.frames : opt.shotEvery;
    o.screenshotDir = ((opt.shots.empty() ? dir : std::filesystem::path(opt.shots)) / "shots").string();
  }
  std::ofstream(o.levelFile) << LevelFile(layout, opt);
  // Two taps (the first may land while the confirmation still fades), then into the stack
  // one throw; the dropped grid needs none (its pigs may well be gone by then).
  std::ofstream script(o.input);
  script << "{\"frame\":30,\"tap\":true}\n{\"frame\":60,\"tap\":true}\n";
  if (layout == "stack") script << "{\"frame\":300,\"pull\":[-3.0,-1.2]}\n{\"frame\":304,\"release\":true}\n";
  script.close();
  Log::SetStderr(false);
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) {
    std::fprintf(stderr, "bench_effects: %s\n", error.c_str());
    return 1;
  }
  if (Renderer2D* r = app.GetHost().GetSystem<Renderer2D>()) r->SetDrawEveryFrame(true);
  if (!opt.captions) MemeSettings::SetCaptions(CaptionMode::Off);
  auto& probe = app.GetHost().AddSystem<FrameProbe>();
  {
    QuietStdout quiet;
    if (opt.window) app.RunWindowed();
    else app.RunHeadless();
  }
  std::vector<double> ms = probe.frameMs;
  if (opt.worst > 0) {
    // Frame n of the list is the one that started at frame n + 1 of the run.
    std::vector<size_t> order(ms.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const size_t n = std::min(order.size(), static_cast<size_t>(opt.worst));
    std::partial_sort(order.begin(), order.begin() + n, order.end(), [&](size_t a, size_t b) { return ms[a] > ms[b]; });
    std::fprintf(stderr, "%s: slowest frames:", layout.c_str());
    for (size_t i = 0; i < n; ++i) std::fprintf(stderr, " %zu (%.1f ms)", order[i] + 1, ms[order[i]]);
    std::fprintf(stderr, "\n");
  }
  std::sort(ms.begin(), ms.end());
  const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[static_cast<size_t>(q * (ms.size() - 1))]; };
  const long over = std::count_if(ms.begin(), ms.end(), [](double m) { return m > 33.0; });
  std::printf("%-6s %6d %7zu %9.2f %8.2f %9.1f %7ld %8.1f %9d %7d %8d %8d %7d %7d %7d\n", layout.c_str(),
              opt.columns * opt.rows, ms.size(), at(0.5), at(0.99), ms.empty() ? 0.0 : ms.back(), over,
              static_cast<double>(PeakRssKiB()) / 1024.0, CountEvents(o.trace, "caption"),
              CountEvents(o.trace, "sound"), probe.mostCaptions, probe.mostHitmarks, probe.mostSmoke,
              probe.mostSounds, app.ErrorLines());
  std::fflush(stdout);
  return 0;
}
}  // namespace

constexpr const char* Kinds[] = {"caption", "hitmark", "smoke", "sound"};

// Proves `level` of the game's scene and writes the tallies to `file`: one line a kind.
int ProveLevel(int level, const std::string& file) {
  AppOptions options;
  options.scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
  options.contentDir = std::string(SLINGSHOT_SOURCE_DIR) + "/content";
  std::string temp, why;
  const AppOptions base = ValidationBase(options, temp, why);
  if (temp.empty()) {
    std::fprintf(stderr, "bench_effects: level %d: %s\n", level, why.c_str());
    return 1;
  }
  Log::SetStderr(false);
  LevelValidator::Report report;
  {
    QuietStdout quiet;
    report = LevelValidator(base).Validate(level);
  }
  std::filesystem::remove_all(temp);
  std::ofstream out(file);
  out << report.Won() << "\n";
  for (const char* kind : Kinds) {
    const EffectCap::Tally& t = EffectCap::TallyOf(kind);
    out << t.MostAlive << " " << t.MostInFrame << " " << t.Started << " " << t.Skipped << "\n";
  }
  return out ? 0 : 1;
}

int RealLevels(int first, int last, int jobs) {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_effects." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = [&](int level) { return (dir / ("level-" + std::to_string(level))).string(); };
  int running = 0, status = 0;
  for (int level = first; level <= last; ++level) {
    if (running == jobs) {
      int rc = 0;
      wait(&rc);
      --running;
      if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) status = 1;
    }
    const pid_t child = fork();
    if (child == 0) std::_Exit(ProveLevel(level, file(level)));
    ++running;
  }
  for (int rc = 0; running > 0; --running) {
    wait(&rc);
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) status = 1;
  }
  std::printf("levels %d to %d of the game, every attempt of the validator's search; per kind: the most on at once, "
              "the most started in one frame (the level), started in all, skipped by the limits\n", first, last);
  EffectCap::Tally most[4];
  int mostAliveAt[4] = {}, mostFrameAt[4] = {}, won = 0;
  for (int level = first; level <= last; ++level) {
    std::ifstream in(file(level));
    int wonLevel = 0;
    in >> wonLevel;
    won += wonLevel;
    for (int k = 0; k < 4; ++k) {
      EffectCap::Tally t;
      in >> t.MostAlive >> t.MostInFrame >> t.Started >> t.Skipped;
      if (t.MostAlive > most[k].MostAlive) most[k].MostAlive = t.MostAlive, mostAliveAt[k] = level;
      if (t.MostInFrame > most[k].MostInFrame) most[k].MostInFrame = t.MostInFrame, mostFrameAt[k] = level;
      most[k].Started += t.Started;
      most[k].Skipped += t.Skipped;
    }
  }
  std::filesystem::remove_all(dir);
  std::printf("%-8s %14s %16s %10s %8s\n", "kind", "most at once", "most in a frame", "started", "skipped");
  for (int k = 0; k < 4; ++k)
    std::printf("%-8s %8d (%3d) %10d (%3d) %10lld %8lld\n", Kinds[k], most[k].MostAlive, mostAliveAt[k],
                most[k].MostInFrame, mostFrameAt[k], static_cast<long long>(most[k].Started),
                static_cast<long long>(most[k].Skipped));
  std::printf("%d of %d levels won\n", won, last - first + 1);
  return status;
}

int main(int argc, char** argv) {
  Options opt;
  std::string layouts = "both";
  bool real = false;
  int jobs = 8, first = 1, last = 50;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--layout") && i + 1 < argc) layouts = argv[++i];
    else if (!std::strcmp(argv[i], "--columns") && i + 1 < argc) opt.columns = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--rows") && i + 1 < argc) opt.rows = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) opt.frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--window")) opt.window = true;
    else if (!std::strcmp(argv[i], "--no-captions")) opt.captions = false;
    else if (!std::strcmp(argv[i], "--worst") && i + 1 < argc) opt.worst = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--shots") && i + 2 < argc) {
      opt.shots = std::filesystem::absolute(argv[++i]).string();
      opt.shotEvery = static_cast<uint64_t>(std::max(1, std::atoi(argv[++i])));
    }
    else if (!std::strcmp(argv[i], "--real-levels")) real = true;
    else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--levels") && i + 1 < argc && std::sscanf(argv[++i], "%d-%d", &first, &last) == 2) {}
    else {
      std::fprintf(stderr, "usage: bench_effects [--layout drop|stack|both] [--columns N] [--rows N] [--frames N] [--window] [--no-captions]\n"
                   "                     [--shots DIR EVERY] [--worst N]\n"
                   "       bench_effects --real-levels [--jobs N] [--levels A-B]\n");
      return 2;
    }
  }
  if (real) return RealLevels(first, last, jobs);
  std::vector<std::string> cases;
  if (layouts == "both") cases = {"drop", "stack"};
  else cases = {layouts};
  std::printf("%llu frames of 1/60 s, %s, every frame drawn; frame times in ms, memory the process's peak RSS\n",
              static_cast<unsigned long long>(opt.frames), opt.window ? "in a window" : "headless (software renderer)");
  std::printf("%-6s %6s %7s %9s %8s %9s %7s %8s %9s %7s %8s %8s %7s %7s %7s\n", "layout", "pieces", "frames", "median",
              "p99", "worst", ">33ms", "peak MB", "captions", "sounds", "capt@1", "marks@1", "smoke@1", "snd@1",
              "errors");
  std::fflush(stdout);
  const auto base = std::filesystem::temp_directory_path() / ("bench_effects." + std::to_string(getpid()));
  int status = 0;
  for (const std::string& layout : cases) {
    // A child a case: the peak memory is the case's own, and no thread of one run is forked.
    const pid_t child = fork();
    if (child == 0) std::_Exit(RunCase(layout, opt, base / layout));
    int rc = 0;
    waitpid(child, &rc, 0);
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) status = 1;
  }
  std::filesystem::remove_all(base);
  return status;
}
