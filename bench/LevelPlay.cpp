// bench_level: a level played headless by the real program, twice in one run, the second
// play the steady one (pools, free lists and vector capacities warm from the first). For
// each play, from the frame after the first tap to the frame of its result: how many times
// faster than real time it ran, and the heap allocations of each frame.
//
//   bench_level [--runs N] [--where N] [--scene FILE]
//   bench_level [--scene FILE] --level N[,N...] [--pull DX,DY] [--runs N] [--where N]
//   bench_level --steady [--level A-B] [--scene FILE]
//
// Without --level: level 1 of the test scene, thrown, won, the advert closed, back to the
// map, opened and won again.
// --level: each level of the list (of the game scene by default) played twice: one throw
// pulled DX,DY from the wait position (-3.0,-2.2 by default), 30 s of game time while the
// level comes down (or to its result), then the level retried and the same again. From the
// frame after the throw, the frames are held against a yardstick: a plain Box2D world copied
// from the 2D world as the bird flies, stepped as often as the game stepped, between the
// game's frames (so that a noisy machine slows both alike), its time left out of the game's.
// --where N prints the call stacks of the first N allocations of the second play to stderr.
// --steady: the check of steady play, each level of the list (every level of the game scene,
// 1-50, by default) played twice once, and the second play's allocations a frame listed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/AllocationCounter.h"
#include "bench/QuietStdout.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PlainCopy2D.h"

namespace {
using WallClock = std::chrono::steady_clock;

// A flat throw wins level 1 (no advert follows: a run's first level ends show none), the win
// screen's Next leads to the map, and level 1 is opened again and won the same way.
const char* Script =
    "{\"frame\":12,\"tap\":true}\n"
    "{\"frame\":200,\"pull\":[-1.1,0]}\n"
    "{\"frame\":204,\"release\":true}\n"
    "{\"frame\":915,\"click\":\"Canvas/GameOver/Win/Next\"}\n"
    "{\"frame\":919,\"click\":\"Canvas/Map1/1\"}\n"
    "{\"frame\":922,\"click\":\"Canvas/Confirm/Play\"}\n"
    "{\"frame\":925,\"tap\":true}\n"
    "{\"frame\":1113,\"pull\":[-1.1,0]}\n"
    "{\"frame\":1117,\"release\":true}\n";
constexpr uint64_t FrameLimit = 2000;  // far more than both plays take
// One throw into a level of any scene: the bird is up well before frame 300. The second
// play starts where the first ends, with the level retried.
constexpr uint64_t PullFrame = 300, AfterThrowFrames = 1800, PlayFrames = PullFrame + 4 + AfterThrowFrames;

double Seconds(WallClock::time_point a, WallClock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Play {
  uint64_t firstFrame = 0, frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  uint64_t allocations = 0, bytes = 0, worstFrame = 0, framesAllocating = 0;
  bool won = false;
  // From the frame after the throw: the frames, the game's wall time over them, the plain
  // copy's time for the same fixed steps, and its bodies.
  uint64_t timedFrames = 0, plainSteps = 0;
  double gameFrameSeconds = 0, plainSeconds = 0;
  int plainBodies = 0;
};

// Watches the game's state at the start of every frame (it runs after the input system):
// a play starts when a bird is first brought to the slingshot and ends with Won or Lost.
class LevelProbe final : public HostSystem {
 public:
  // The list of plays is made roomy up front: growing it at the start of a play would be
  // counted as the game's allocation in that play's first frame.
  // With `oneThrow`, the plays of one throw each: the level retried at the end of the first,
  // the plain copy made the frame after each release.
  LevelProbe(Host& host, int where, bool oneThrow) : _host(host), _where(where), _oneThrow(oneThrow) { plays.reserve(4); }
  std::vector<Play> plays;

  void OnInput() override {
    const uint64_t allocations = AllocationCounter::Allocations(), bytes = AllocationCounter::Bytes();
    // What the probe itself takes (its list of plays, the plain copy) is not the game's.
    const bool counting = AllocationCounter::Counting();
    AllocationCounter::SetCounting(false);
    const auto now = WallClock::now();
    const uint64_t frame = _host.GetClock().FrameCount();
    if (_playing && _plain) {
      // The frame just run, without the copy's steps of the frame before.
      Play& p = plays.back();
      p.gameFrameSeconds += Seconds(_frameStart, now);
      ++p.timedFrames;
    }
    if (_oneThrow) OneThrowFrame(frame);
    if (_playing) {
      Play& p = plays.back();
      const uint64_t n = allocations - _allocations;
      p.allocations += n;
      p.bytes += bytes - _bytes;
      p.worstFrame = std::max(p.worstFrame, n);
      p.framesAllocating += n > 0;
      ++p.frames;
    }
    _allocations = allocations, _bytes = bytes;
    const GameState state = GameManager::CurrentGameState();
    if (!_playing && state == GameState::BirdMovingToSlingshot && _last != state) {
      _playing = true;
      plays.push_back({});
      plays.back().firstFrame = _host.GetClock().FrameCount() + 1;
      _gameStart = _host.GetClock().Time();
      _wallStart = now;
      if (plays.size() == 2) AllocationCounter::PrintStacks(_where);
    } else if (_playing && (state == GameState::Won || state == GameState::Lost)) {
      _playing = false;
      Play& p = plays.back();
      p.won = state == GameState::Won;
      p.gameSeconds = _host.GetClock().Time() - _gameStart;
      p.wallSeconds = std::chrono::duration<double>(now - _wallStart).count();
      _plain.reset();
      AllocationCounter::PrintStacks(0);
      if (plays.size() == 2) _host.Quit();
    }
    _last = state;
    AllocationCounter::SetCounting(counting);
    _frameStart = WallClock::now();
  }

  // A play still going when the run ends (a single throw into a level) ends here.
  void EndAt(double gameTime) {
    if (!_playing) return;
    _playing = false;
    _plain.reset();
    Play& p = plays.back();
    p.gameSeconds = gameTime - _gameStart;
    p.wallSeconds = std::chrono::duration<double>(WallClock::now() - _wallStart).count();
  }

 private:
  // A play of one throw: the plain copy taken as the bird flies and stepped with the game;
  // the play ended (if its result has not) and the level retried after its window.
  void OneThrowFrame(uint64_t frame) {
    const Physics2D* world = Physics2D::Find();
    if (!world) return;
    const uint64_t start = plays.size() < 2 ? 0 : PlayFrames;
    if (_playing && frame == start + PullFrame + 5 && !_plain) {
      _plain = std::make_unique<PlainCopy2D>(*world);
      _plainSteps = world->FixedSteps();
      plays.back().plainBodies = _plain->DynamicBodies();
    } else if (_plain) {
      Play& p = plays.back();
      const auto t0 = WallClock::now();
      for (; _plainSteps < world->FixedSteps(); ++_plainSteps, ++p.plainSteps) _plain->Step(_host.GetClock().FixedDeltaTime());
      p.plainSeconds += Seconds(t0, WallClock::now());
    }
    if (frame != PlayFrames) return;
    // The first play's window is over: the level starts again, as its Retry button starts it.
    _plain.reset();
    if (_playing) {
      EndAt(_host.GetClock().Time());
      _last = GameState::Start;
    }
    if (plays.size() == 1) {
      AllocationCounter::PrintStacks(0);
      if (GameController* controller = GameController::Instance()) controller->RetryLevel();
    }
  }

  Host& _host;
  int _where;
  bool _oneThrow;
  std::unique_ptr<PlainCopy2D> _plain;
  uint64_t _plainSteps = 0;
  WallClock::time_point _frameStart;
  bool _playing = false;
  GameState _last = GameState::Start;
  uint64_t _allocations = 0, _bytes = 0;
  double _gameStart = 0;
  WallClock::time_point _wallStart;
};

std::vector<Play> PlayTwice(const std::string& scene, const std::filesystem::path& dir, int where, int level,
                            const std::string& pull) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.headless = true;
  o.scene = scene;
  // The sources' content, named: built for node the program cannot find its own build tree.
  o.contentDir = std::string(SLINGSHOT_SOURCE_DIR) + "/content";
  o.level = level;
  o.frames = FrameLimit;
  o.dataDir = (dir / "data").string();
  o.input = (dir / "play.jsonl").string();
  if (pull.empty()) {
    std::ofstream(o.input) << Script;
  } else {
    o.frames = 2 * PlayFrames;
    // Two taps: the first may land while the confirmation panel still fades out. The second
    // play, after the retry, the same.
    std::ofstream script(o.input);
    for (uint64_t start : {uint64_t{0}, PlayFrames})
      script << "{\"frame\":" << start + 30 << ",\"tap\":true}\n{\"frame\":" << start + 60 << ",\"tap\":true}\n{\"frame\":"
             << start + PullFrame << ",\"pull\":[" << pull << "]}\n{\"frame\":" << start + PullFrame + 4
             << ",\"release\":true}\n";
  }
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) {
    std::fprintf(stderr, "bench_level: %s\n", error.c_str());
    std::exit(1);
  }
  auto& probe = app.GetHost().AddSystem<LevelProbe>(app.GetHost(), where, !pull.empty());
  {
    QuietStdout quiet;
    AllocationCounter::SetCounting(true);
    app.RunHeadless();
    AllocationCounter::SetCounting(false);
  }
  probe.EndAt(app.GetHost().GetClock().Time());
  return probe.plays;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// "1,12,38" or "1-50" (or both: "1-3,12") as numbers.
std::vector<int> Levels(const char* list) {
  std::vector<int> out;
  for (const char* p = list; *p;) {
    const int first = std::max(1, std::atoi(p));
    while (*p && *p != ',' && *p != '-') ++p;
    const int last = *p == '-' ? std::max(first, std::atoi(++p)) : first;
    for (int n = first; n <= last; ++n) out.push_back(n);
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  return out;
}

// Each level's second play, one line a level, and how many levels allocated in it.
int SteadyCheck(const std::string& scene, const std::filesystem::path& dir, const std::vector<int>& levels,
                const std::string& pull) {
  std::printf("steady play of %s: each level played twice (one throw pulled %s, then retried), the second "
              "play's heap allocations\n%-5s %7s %12s %8s %9s\n",
              scene.c_str(), pull.c_str(), "level", "frames", "allocs/frame", "allocs", "frames>0");
  int allocating = 0, status = 0;
  for (int level : levels) {
    const std::vector<Play> plays = PlayTwice(scene, dir, 0, level, pull);
    if (plays.size() < 2) {
      std::fprintf(stderr, "bench_level: level %d: the script did not bring a bird up in both plays\n", level);
      status = 1;
      continue;
    }
    const Play& p = plays[1];
    allocating += p.allocations > 0;
    std::printf("%-5d %7llu %12.3f %8llu %9llu\n", level, static_cast<unsigned long long>(p.frames),
                static_cast<double>(p.allocations) / static_cast<double>(p.frames),
                static_cast<unsigned long long>(p.allocations), static_cast<unsigned long long>(p.framesAllocating));
  }
  std::printf("%d of %zu levels allocated in steady play\n", allocating, levels.size());
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 5, where = 0;
  std::vector<int> levels;
  std::string pull;
  std::string scene;
  bool steady = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--where") && i + 1 < argc) where = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) levels = Levels(argv[++i]);
    else if (!std::strcmp(argv[i], "--pull") && i + 1 < argc) pull = argv[++i];
    else if (!std::strcmp(argv[i], "--steady")) steady = true;
    else {
      std::fprintf(stderr,
                   "usage: bench_level [--runs N] [--where N] [--scene FILE] [--level N[,N...] [--pull DX,DY]] [--steady]\n");
      return 2;
    }
  }
  if (steady && levels.empty()) levels = Levels("1-50");
  const bool oneThrow = !levels.empty();  // one throw into each level of the list, not the two plays of level 1
  if (scene.empty())
    scene = std::string(SLINGSHOT_SOURCE_DIR) + (oneThrow ? "/content/scenes/game.json" : "/content/scenes/test.json");
  if (oneThrow && pull.empty()) pull = "-3.0,-2.2";
  if (!oneThrow) levels = {1};
  const auto dir = std::filesystem::temp_directory_path() / ("bench_level." + std::to_string(getpid()));
  if (steady) {
    const int status = SteadyCheck(scene, dir, levels, pull);
    std::filesystem::remove_all(dir);
    return status;
  }
  const char* names[2] = {"first", "second"};
  if (oneThrow)
    std::printf("%s, headless at 1/60 s a frame, %d runs; each level played twice (the second after a retry): one throw "
                "pulled %s, from the frame after the first tap to the result or 30 s after the throw; from the frame "
                "after the throw, the game's whole frame against plain Box2D 3.1 stepping a copy of its bodies\n",
                scene.c_str(), runs, pull.c_str());
  else
    std::printf("level 1 of %s, headless at 1/60 s a frame, %d runs; from the frame after the first tap to the result\n",
                scene.c_str(), runs);
  std::printf("%-5s %-7s %7s %8s %12s %12s %11s %8s %9s", "level", "play", "frames", "game s", "x real time",
              "allocs/frame", "bytes/frame", "worst", "frames>0");
  if (oneThrow) std::printf(" %7s %11s %11s %7s", "bodies", "game us/fr", "plain us/fr", "ratio");
  std::printf("\n");
  int status = 0;
  for (int level : levels) {
    std::vector<double> speed[2], game[2], plain[2], ratio[2];
    std::vector<Play> last;
    for (int run = 0; run < runs; ++run) {
      last = PlayTwice(scene, dir, run == 0 ? where : 0, level, pull);
      if (oneThrow ? last.size() < 2 : (last.size() < 2 || !last[0].won || !last[1].won)) {
        std::fprintf(stderr, "bench_level: level %d: the script did not %s (%zu plays)\n", level,
                     oneThrow ? "bring a bird up and throw it in both plays" : "win level 1 twice", last.size());
        status = 1;
        break;
      }
      for (size_t k = 0; k < 2; ++k) {
        const Play& p = last[k];
        speed[k].push_back(p.gameSeconds / p.wallSeconds);
        if (p.timedFrames == 0) continue;
        game[k].push_back(p.gameFrameSeconds / static_cast<double>(p.timedFrames));
        plain[k].push_back(p.plainSeconds / static_cast<double>(p.timedFrames));
        ratio[k].push_back(p.gameFrameSeconds / p.plainSeconds);
      }
    }
    if (last.size() < 2) continue;
    for (size_t k = 0; k < 2; ++k) {
      const Play& p = last[k];
      std::printf("%-5d %-7s %7llu %8.2f %12.0f %12.3f %11.1f %8llu %9llu", level, names[k],
                  static_cast<unsigned long long>(p.frames), p.gameSeconds, Median(speed[k]),
                  static_cast<double>(p.allocations) / static_cast<double>(p.frames),
                  static_cast<double>(p.bytes) / static_cast<double>(p.frames), static_cast<unsigned long long>(p.worstFrame),
                  static_cast<unsigned long long>(p.framesAllocating));
      if (oneThrow && !game[k].empty())
        std::printf(" %7d %11.2f %11.2f %7.3f", p.plainBodies, Median(game[k]) * 1e6, Median(plain[k]) * 1e6,
                    Median(ratio[k]));
      std::printf("\n");
    }
  }
  std::filesystem::remove_all(dir);
  return status;
}
