// bench_level: level 1 of the test scene played headless by the real program, twice in one
// run: thrown, won, the advert closed, back to the map, opened and won again. For each play, from the frame
// after the first tap to the frame of its result: how many times faster than real time it
// ran, and the heap allocations of each frame. The second play is the steady one: pools,
// free lists and vector capacities are warm from the first.
//
//   bench_level [--runs N] [--where N] [--scene FILE]
//   bench_level --scene FILE --level N --pull DX,DY
//
// --where N prints the call stacks of the first N allocations of the second play to stderr.
// --level N plays level N of the scene once instead: one throw pulled DX,DY from the wait
// position, then 30 s of game time while the level comes down (or to its result).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/AllocationCounter.h"
#include "bench/QuietStdout.h"
#include "game/flow/GameManager.h"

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
// One throw into a level of any scene: the bird is up well before frame 300.
constexpr uint64_t PullFrame = 300, AfterThrowFrames = 1800;

struct Play {
  uint64_t firstFrame = 0, frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  uint64_t allocations = 0, bytes = 0, worstFrame = 0, framesAllocating = 0;
  bool won = false;
};

// Watches the game's state at the start of every frame (it runs after the input system):
// a play starts when a bird is first brought to the slingshot and ends with Won or Lost.
class LevelProbe final : public HostSystem {
 public:
  // The list of plays is made roomy up front: growing it at the start of a play would be
  // counted as the game's allocation in that play's first frame.
  LevelProbe(Host& host, int where) : _host(host), _where(where) { plays.reserve(4); }
  std::vector<Play> plays;

  void OnInput() override {
    const uint64_t allocations = AllocationCounter::Allocations(), bytes = AllocationCounter::Bytes();
    const auto now = WallClock::now();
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
      AllocationCounter::PrintStacks(0);
      if (plays.size() == 2) _host.Quit();
    }
    _last = state;
  }

  // A play still going when the run ends (a single throw into a level) ends here.
  void EndAt(double gameTime) {
    if (!_playing) return;
    _playing = false;
    Play& p = plays.back();
    p.gameSeconds = gameTime - _gameStart;
    p.wallSeconds = std::chrono::duration<double>(WallClock::now() - _wallStart).count();
  }

 private:
  Host& _host;
  int _where;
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
    o.frames = PullFrame + 4 + AfterThrowFrames;
    // Two taps: the first may land while the confirmation panel still fades out.
    std::ofstream(o.input) << "{\"frame\":30,\"tap\":true}\n{\"frame\":60,\"tap\":true}\n{\"frame\":" << PullFrame << ",\"pull\":[" << pull
                           << "]}\n{\"frame\":" << PullFrame + 4 << ",\"release\":true}\n";
  }
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) {
    std::fprintf(stderr, "bench_level: %s\n", error.c_str());
    std::exit(1);
  }
  auto& probe = app.GetHost().AddSystem<LevelProbe>(app.GetHost(), where);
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
}  // namespace

int main(int argc, char** argv) {
  int runs = 5, where = 0, level = 1;
  std::string pull;
  std::string scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--where") && i + 1 < argc) where = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--pull") && i + 1 < argc) pull = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_level [--runs N] [--where N] [--scene FILE] [--level N --pull DX,DY]\n");
      return 2;
    }
  }
  const auto dir = std::filesystem::temp_directory_path() / ("bench_level." + std::to_string(getpid()));
  std::vector<double> speed[2];
  std::vector<Play> last;
  const bool one = !pull.empty();  // one throw into --level, not the two plays of level 1
  const size_t plays = one ? 1 : 2;
  for (int run = 0; run < runs; ++run) {
    last = PlayTwice(scene, dir, run == 0 ? where : 0, level, pull);
    if (one ? last.empty() : (last.size() < 2 || !last[0].won || !last[1].won)) {
      std::fprintf(stderr, "bench_level: the script did not %s (%zu plays)\n",
                   one ? "bring a bird up and throw it" : "win level 1 twice", last.size());
      return 1;
    }
    for (size_t k = 0; k < plays; ++k) speed[k].push_back(last[k].gameSeconds / last[k].wallSeconds);
  }
  std::filesystem::remove_all(dir);
  if (one)
    std::printf("level %d of %s, headless at 1/60 s a frame, %d runs; one throw pulled %s, from the frame after the "
                "first tap to %s\n",
                level, scene.c_str(), runs, pull.c_str(), last[0].won ? "the win" : "30 s after the throw");
  else
    std::printf("level 1 of %s, headless at 1/60 s a frame, %d runs; from the frame after the first tap to the result\n",
                scene.c_str(), runs);
  std::printf("%-12s %7s %10s %14s %12s %12s %8s %9s\n", "play", "frames", "game s", "x real time", "allocs/frame",
              "bytes/frame", "worst", "frames>0");
  const char* names[2] = {"first", "second"};
  for (size_t k = 0; k < plays; ++k) {
    const Play& p = last[k];
    std::printf("%-12s %7llu %10.2f %14.0f %12.3f %12.1f %8llu %9llu\n", names[k],
                static_cast<unsigned long long>(p.frames), p.gameSeconds, Median(speed[k]),
                static_cast<double>(p.allocations) / static_cast<double>(p.frames),
                static_cast<double>(p.bytes) / static_cast<double>(p.frames), static_cast<unsigned long long>(p.worstFrame),
                static_cast<unsigned long long>(p.framesAllocating));
  }
  return 0;
}
