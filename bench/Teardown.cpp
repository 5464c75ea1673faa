// bench_teardown: what destroying a scene costs per object, as the scene grows.
//
//   bench_teardown [--sizes 80000,160000,320000,640000] [--runs N]
//
// For each size, a host gets that many root objects (every other one tagged, every fourth
// with a child) and then loses them in one of three ways: the scene is unloaded, each object
// is destroyed inside a frame (gone at its end), or the host itself ends. The figure is the
// median over the runs of the time each way took, divided by the number of objects: flat
// when destruction is O(1) an object, growing with the size when it is not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Host.h"

namespace {
using WallClock = std::chrono::steady_clock;

void Populate(Host& host, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    SceneObject* o = host.CreateObject("Object");
    if (i % 2 == 0) o->SetTag(i % 4 == 0 ? "Brick" : "Pig");
    if (i % 4 == 1) host.CreateObject("Part", o);
  }
}

double NanosPerObject(WallClock::time_point a, WallClock::time_point b, size_t count) {
  return std::chrono::duration<double, std::nano>(b - a).count() / static_cast<double>(count);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Destroy() inside a frame waits for the frame's end; game code destroys from its hooks.
class Destroyer : public Behaviour {
 public:
  static constexpr const char* ClassName = "BenchDestroyer";
  using Base = Behaviour;
  std::vector<SceneObject*>* doomed = nullptr;
  void OnUpdate() override {
    if (!doomed) return;
    for (SceneObject* o : *doomed) Host::Current().Destroy(o);
    doomed = nullptr;
  }
};

struct Way {
  const char* name;
  double (*run)(size_t count);
};

const Way Ways[] = {
    {"unload the scene",
     [](size_t count) {
       Host host;
       Populate(host, count);
       const auto t0 = WallClock::now();
       host.UnloadScene();
       return NanosPerObject(t0, WallClock::now(), count);
     }},
    {"destroy each in a frame",
     [](size_t count) {
       Host host;
       Populate(host, count);
       std::vector<SceneObject*> all;
       for (const auto& r : host.Roots()) all.push_back(r.get());
       const auto t0 = WallClock::now();
       host.CreateObject("Destroyer")->AddComponent<Destroyer>()->doomed = &all;
       host.RunFrame(1.0 / 60);
       return NanosPerObject(t0, WallClock::now(), count);
     }},
    {"end the host",
     [](size_t count) {
       auto host = std::make_unique<Host>();
       Populate(*host, count);
       const auto t0 = WallClock::now();
       host.reset();
       return NanosPerObject(t0, WallClock::now(), count);
     }},
};
}  // namespace

int main(int argc, char** argv) {
  std::vector<size_t> sizes{80000, 160000, 320000, 640000};
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
      sizes.clear();
      for (char* p = argv[++i]; *p;) {
        sizes.push_back(std::strtoull(p, &p, 10));
        if (*p == ',') ++p;
      }
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_teardown [--sizes N,N,...] [--runs N]\n");
      return 2;
    }
  }
  std::printf("%-24s %10s %14s\n", "way", "objects", "ns an object");
  for (const Way& way : Ways) {
    for (size_t size : sizes) {
      std::vector<double> figures;
      for (int r = 0; r < runs; ++r) figures.push_back(way.run(size));
      std::printf("%-24s %10zu %14.1f\n", way.name, size, Median(figures));
      std::fflush(stdout);
    }
  }
  return 0;
}
