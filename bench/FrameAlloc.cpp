// bench_frame_alloc: counts heap allocations per frame of warm scenes.
//
// The global operator new and delete are replaced in this program, so every allocation made
// by the host, the game code and the standard library inside a frame is counted. Each scene
// runs some frames to warm up (pools filled, free lists and vector capacities grown), then
// the allocations of each of the next frames are counted.
//
//   bench_frame_alloc [--warm N] [--frames N] [--objects N] [--where N] [--scene FILE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/AllocationCounter.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "sandbox/SandboxClasses.h"
#include "utils/ObjectPooler.h"

// ---------------------------------------------------------------------------------------
// Components that do nothing, and ones that keep their routines and calls cycling

namespace {
// Overrides the per-frame hooks, so it sits in the host's update and fixed-step lists.
class IdleBehaviour : public Behaviour {
 public:
  static constexpr const char* ClassName = "BenchIdle";
  using Base = Behaviour;
  void OnUpdate() override {}
  void OnFixedUpdate() override {}
};

// A routine and a delayed call that are due far in the future: both stay pending.
class Sleeper : public Behaviour {
 public:
  static constexpr const char* ClassName = "BenchSleeper";
  using Base = Behaviour;
  static constexpr float FarAway = 1e6f;  // seconds; no run of this benchmark gets there
  void OnStart() override {
    StartRoutine(Doze());
    Invoke("Wake", FarAway);
  }
  void Wake() {}
  static void Describe(ClassBuilder<Sleeper>& c) { c.Method("Wake", &Sleeper::Wake); }

 private:
  Routine Doze() {
    for (;;) co_await WaitForSeconds{FarAway};
  }
};

// Routines that wake up often (one every frame, running a nested routine) and a delayed
// call that asks for itself again: the steady work a game's waiting code does.
class Cycler : public Behaviour {
 public:
  static constexpr const char* ClassName = "BenchCycler";
  using Base = Behaviour;
  static constexpr float Period = 0.25f;  // seconds
  void OnStart() override {
    StartRoutine(Tick());
    StartRoutine(EveryFrame());
    Invoke("Again", Period);
  }
  void Again() { Invoke("Again", Period); }
  static void Describe(ClassBuilder<Cycler>& c) { c.Method("Again", &Cycler::Again); }

 private:
  Routine Tick() {
    for (;;) co_await WaitForSeconds{Period};
  }
  Routine Nested() { co_await NextFrame{}; }
  Routine EveryFrame() {
    for (;;) co_await Nested();
  }
};

struct Settings {
  int warm = 120;
  int frames = 1200;
  int objects = 1000;
  std::string scene = SLINGSHOT_SOURCE_DIR "/content/scenes/sandbox.json";
};

struct Result {
  uint64_t warmAllocations = 0;  // shows the counter at work: warming up does allocate
  uint64_t allocations = 0;
  uint64_t bytes = 0;
  uint64_t worstFrame = 0;      // most allocations in one frame
  uint64_t framesAllocating = 0;
};

constexpr double FrameSeconds = 1.0 / 60.0;

Result Measure(Host& host, const Settings& s) {
  Result r;
  const uint64_t start = AllocationCounter::Allocations();
  const int where = AllocationCounter::StacksLeft();
  AllocationCounter::PrintStacks(0);  // call stacks are for the measured frames
  AllocationCounter::SetCounting(true);
  HeadlessDriver(host, FrameSeconds).Run(static_cast<uint64_t>(s.warm));
  AllocationCounter::SetCounting(false);
  AllocationCounter::PrintStacks(where);
  r.warmAllocations = AllocationCounter::Allocations() - start;
  for (int i = 0; i < s.frames; ++i) {
    const uint64_t before = AllocationCounter::Allocations();
    const uint64_t bytesBefore = AllocationCounter::Bytes();
    AllocationCounter::SetCounting(true);
    host.RunFrame(FrameSeconds);
    AllocationCounter::SetCounting(false);
    const uint64_t n = AllocationCounter::Allocations() - before;
    r.allocations += n;
    r.bytes += AllocationCounter::Bytes() - bytesBefore;
    r.worstFrame = n > r.worstFrame ? n : r.worstFrame;
    r.framesAllocating += n > 0;
  }
  return r;
}

void Print(const char* scene, size_t objects, const Settings& s, const Result& r, const std::string& note) {
  std::printf("%-18s %8zu %8llu %8d %12.3f %10.1f %8llu %10llu  %s\n", scene, objects,
              static_cast<unsigned long long>(r.warmAllocations), s.frames,
              static_cast<double>(r.allocations) / s.frames, static_cast<double>(r.bytes) / s.frames,
              static_cast<unsigned long long>(r.worstFrame), static_cast<unsigned long long>(r.framesAllocating),
              note.c_str());
}

size_t CountObjects(const Host& host) {
  size_t n = 0;
  auto count = [&n](auto&& self, const SceneObject& o) -> void {
    ++n;
    for (size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
  };
  for (const auto& root : host.Roots()) count(count, *root);
  return n;
}

// `objects` idle behaviours in groups of 100 under a parent each, plus eight objects whose
// routines and delayed calls wait far in the future; with `cycling`, eight more whose
// routines and calls keep coming due.
void BuildIdleScene(Host& host, int objects, bool cycling) {
  SceneObject* group = nullptr;
  for (int i = 0; i < objects; ++i) {
    if (i % 100 == 0) group = host.CreateObject("Group" + std::to_string(i / 100));
    host.CreateObject("Idle" + std::to_string(i), group)->AddComponent<IdleBehaviour>();
  }
  SceneObject* waiting = host.CreateObject("Waiting");
  for (int i = 0; i < 8; ++i) host.CreateObject("Sleeper" + std::to_string(i), waiting)->AddComponent<Sleeper>();
  if (!cycling) return;
  for (int i = 0; i < 8; ++i) host.CreateObject("Cycler" + std::to_string(i), waiting)->AddComponent<Cycler>();
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "bench_frame_alloc: unknown option or missing value '%s'\n", a.c_str());
      return false;
    }
    const char* v = argv[++i];
    if (a == "--scene") {
      s.scene = v;
      continue;
    }
    int n = std::atoi(v);
    if (n < 0 || (n == 0 && std::strcmp(v, "0") != 0)) {
      std::fprintf(stderr, "bench_frame_alloc: %s needs a whole number, not '%s'\n", a.c_str(), v);
      return false;
    }
    if (a == "--warm") s.warm = n;
    else if (a == "--frames" && n > 0) s.frames = n;
    else if (a == "--objects") s.objects = n;
    else if (a == "--where") AllocationCounter::PrintStacks(n);
    else {
      std::fprintf(stderr, "bench_frame_alloc: unknown option or bad value '%s %s'\n", a.c_str(), v);
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Settings s;
  if (!ParseArgs(argc, argv, s)) {
    std::fprintf(stderr, "usage: bench_frame_alloc [--warm N] [--frames N] [--objects N] [--where N] [--scene FILE]\n");
    return 2;
  }
  RegisterSandboxClasses();

  std::printf("heap allocations per frame after %d warm-up frames, over %d frames of %.4f s\n", s.warm, s.frames,
              FrameSeconds);
  std::printf("%-18s %8s %8s %8s %12s %10s %8s %10s\n", "scene", "objects", "warm-up", "frames", "allocs/frame", "bytes/frame",
              "worst", "frames>0");
  for (bool cycling : {false, true}) {
    Host host;
    BuildIdleScene(host, s.objects, cycling);
    Result r = Measure(host, s);
    Print(cycling ? "cycling waits" : "idle components", CountObjects(host), s, r,
          std::to_string(host.Routines().Count()) + " routines running");
  }
  {
    Host host;
    if (!host.LoadScene(s.scene)) return 1;
    Result r = Measure(host, s);
    int spawned = 0;
    if (SceneObject* spawner = host.FindAny("Field/Spawner"))
      if (auto* sp = spawner->GetComponent<Spawner>()) spawned = sp->Spawned();
    size_t pooled = 0;
    if (ObjectPooler* pool = ObjectPooler::Instance())
      if (!pool->ObjectTemplates.empty()) pooled = pool->PooledObjects(0).size();
    Print("sandbox", CountObjects(host), s, r,
          std::to_string(spawned) + " spawned, pool of " + std::to_string(pooled) + ", " +
              std::to_string(host.Routines().Count()) + " routines running");
  }
  return 0;
}
