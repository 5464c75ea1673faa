// bench_tower_collapse: the host's cost per physics step against plain Box2D's on the
// tower-collapse workload. Three worlds run in the same process, one step each in turn (the
// order turns every step), so that a noisy machine slows all alike: plain Box2D 2.4 (the
// yardstick the host used to be built on), plain Box2D 3.1 (what it is built on now) and
// the host's scene.
//
//   bench_tower_collapse [--runs N] [--steps N] [--sleep on|off|both] [--workers LIST]
//                        [--substeps N] [--dir DIR] [--profile plain2|plain3|host] [FILE...]
//
// --profile runs only one of the worlds, --runs times over, for a profiler to look at.
// --workers 1,4 (the default) times Box2D 3.1 and the host on each count of threads.
//
// For each file, awake (sleeping off) and with sleeping on, and each worker count: the
// median time of a step of each world over the run, the host's ratios to both, and the
// medians over the steps in which every body of plain 3.1 slept. Then what building the
// scene, its first step and its teardown cost, and the checksums after the last step,
// with the damage law off.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/HostTowerScene.h"
#include "bench/PlainTowerWorld.h"
#include "bench/PlainTowerWorld3.h"
#include "bench/TowerWorkload.h"

namespace {
using WallClock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Micros(WallClock::time_point a, WallClock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

template <class World>
double TimedStep(World& world) {
  const auto t0 = WallClock::now();
  world.Step();
  return Micros(t0, WallClock::now());
}

struct RunFigures {
  double plain2 = 0, plain3 = 0, host = 0;  // median microseconds a step
  double plain3Asleep = 0, hostAsleep = 0;  // the same over steps with every plain 3.1 body asleep
  int asleepSteps = 0;
};

RunFigures TimeOnce(const TowerWorkload& w, bool sleeping, int steps, int workers, int subSteps) {
  PlainTowerWorld plain2(w, sleeping);
  PlainTowerWorld3 plain3(w, sleeping, workers, subSteps);
  HostTowerScene host(w, sleeping, TowerDamage::Unbreakable, workers, subSteps);
  std::vector<double> p2, p3, h, p3a, ha;
  for (int i = 0; i < steps; ++i) {
    double t2 = 0, t3 = 0, th = 0;
    switch (i % 3) {
      case 0: t2 = TimedStep(plain2), t3 = TimedStep(plain3), th = TimedStep(host); break;
      case 1: t3 = TimedStep(plain3), th = TimedStep(host), t2 = TimedStep(plain2); break;
      default: th = TimedStep(host), t2 = TimedStep(plain2), t3 = TimedStep(plain3); break;
    }
    p2.push_back(t2), p3.push_back(t3), h.push_back(th);
    if (sleeping && plain3.AwakeCount() == 0) p3a.push_back(t3), ha.push_back(th);
  }
  return {Median(p2), Median(p3), Median(h), Median(p3a), Median(ha), static_cast<int>(p3a.size())};
}

template <class World>
void FinalSteps(World& world, int steps) {
  for (int i = 0; i < steps; ++i) world.Step();
}

// Microseconds to build the world, take its first step and tear it down.
struct SetupFigures {
  double build = 0, first = 0, teardown = 0;
};
template <class Make>
SetupFigures TimeSetup(Make make) {
  const auto t0 = WallClock::now();
  auto world = make();
  const auto t1 = WallClock::now();
  world->Step();
  const auto t2 = WallClock::now();
  world.reset();
  const auto t3 = WallClock::now();
  return {Micros(t0, t1), Micros(t1, t2), Micros(t2, t3)};
}

int IntArg(int& i, int argc, char** argv) {
  if (i + 1 >= argc) {
    std::fprintf(stderr, "%s needs a number\n", argv[i]);
    std::exit(2);
  }
  return std::atoi(argv[++i]);
}
}  // namespace

int main(int argc, char** argv) {
  int runs = 5, steps = 0, subSteps = 4;
  std::string dir = std::string(SLINGSHOT_SOURCE_DIR) + "/bench/tower";
  std::vector<std::string> files;
  std::vector<bool> sleepModes = {false, true};
  std::vector<int> workerCounts = {1, 4};
  std::string profile;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, IntArg(i, argc, argv));
    else if (!std::strcmp(argv[i], "--steps")) steps = IntArg(i, argc, argv);
    else if (!std::strcmp(argv[i], "--substeps")) subSteps = std::max(1, IntArg(i, argc, argv));
    else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
    else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) profile = argv[++i];
    else if (!std::strcmp(argv[i], "--workers") && i + 1 < argc) {
      workerCounts.clear();
      for (const char* p = argv[++i]; *p;) {
        workerCounts.push_back(std::max(1, std::atoi(p)));
        while (*p && *p != ',') ++p;
        if (*p == ',') ++p;
      }
    } else if (!std::strcmp(argv[i], "--sleep") && i + 1 < argc) {
      const std::string mode = argv[++i];
      sleepModes = mode == "on" ? std::vector<bool>{true} : mode == "off" ? std::vector<bool>{false} : sleepModes;
    }
    else files.push_back(argv[i]);
  }
  if (files.empty()) files = {"tower_collapse_4.txt", "tower_collapse_40.txt", "tower_collapse_400.txt"};

  std::vector<TowerWorkload> workloads(files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    std::string error;
    const std::string& name = files[f];
    const std::string path = name.find('/') == std::string::npos ? dir + "/" + name : name;
    if (!TowerWorkload::Load(path, workloads[f], error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  auto stepsOf = [steps](const TowerWorkload& w) { return steps > 0 ? steps : w.Steps; };

  if (!profile.empty()) {
    const int workers = workerCounts.front();
    for (size_t f = 0; f < files.size(); ++f)
      for (bool sleeping : sleepModes) {
        const TowerWorkload& w = workloads[f];
        const int n = stepsOf(w);
        const auto t0 = WallClock::now();
        for (int run = 0; run < runs; ++run) {
          if (profile == "plain2") {
            PlainTowerWorld world(w, sleeping);
            FinalSteps(world, n);
          } else if (profile == "plain3") {
            PlainTowerWorld3 world(w, sleeping, workers, subSteps);
            FinalSteps(world, n);
          } else {
            HostTowerScene world(w, sleeping, TowerDamage::Unbreakable, workers, subSteps);
            FinalSteps(world, n);
          }
        }
        std::printf("%s %s sleep %s, %d workers: %.2f us a step\n", profile.c_str(), files[f].c_str(),
                    sleeping ? "on" : "off", workers, Micros(t0, WallClock::now()) / (runs * n));
      }
    return 0;
  }

  std::printf("per-step medians in microseconds, %d alternating runs each, %d sub-steps; ratios: host / plain\n", runs,
              subSteps);
  std::printf("%-22s %-5s %3s %6s %10s %10s %10s %7s %7s %12s %12s %7s\n", "file", "sleep", "wkr", "bodies", "box2d-2.4",
              "box2d-3.1", "host", "/2.4", "/3.1", "3.1-slept", "host-slept", "/3.1");
  for (bool sleeping : sleepModes)
    for (int workers : workerCounts) {
      // The files take turns run by run, so that the machine's mood weighs on all alike.
      std::vector<std::vector<RunFigures>> figures(files.size());
      for (int run = 0; run < runs; ++run)
        for (size_t f = 0; f < files.size(); ++f)
          figures[f].push_back(TimeOnce(workloads[f], sleeping, stepsOf(workloads[f]), workers, subSteps));
      for (size_t f = 0; f < files.size(); ++f) {
        std::vector<double> p2, p3, h, r2, r3, p3a, ha, ra;
        for (const RunFigures& x : figures[f]) {
          p2.push_back(x.plain2), p3.push_back(x.plain3), h.push_back(x.host);
          r2.push_back(x.host / x.plain2), r3.push_back(x.host / x.plain3);
          if (x.asleepSteps > 0)
            p3a.push_back(x.plain3Asleep), ha.push_back(x.hostAsleep), ra.push_back(x.hostAsleep / x.plain3Asleep);
        }
        std::printf("%-22s %-5s %3d %6d %10.2f %10.2f %10.2f %7.3f %7.3f", files[f].c_str(), sleeping ? "on" : "off",
                    workers, workloads[f].DynamicCount(), Median(p2), Median(p3), Median(h), Median(r2), Median(r3));
        if (!p3a.empty()) std::printf(" %12.3f %12.3f %7.3f", Median(p3a), Median(ha), Median(ra));
        std::printf("\n");
      }
    }

  std::printf("\nbuilding, first step and teardown in milliseconds (awake; median of %d)\n", runs);
  std::printf("%-22s %-10s %10s %10s %10s\n", "file", "world", "build", "first", "teardown");
  for (size_t f = 0; f < files.size(); ++f) {
    const TowerWorkload& w = workloads[f];
    auto report = [&](const char* name, auto make) {
      std::vector<double> b, s, t;
      for (int run = 0; run < runs; ++run) {
        const SetupFigures x = TimeSetup(make);
        b.push_back(x.build / 1000), s.push_back(x.first / 1000), t.push_back(x.teardown / 1000);
      }
      std::printf("%-22s %-10s %10.2f %10.2f %10.2f\n", files[f].c_str(), name, Median(b), Median(s), Median(t));
    };
    report("box2d-2.4", [&] { return std::make_unique<PlainTowerWorld>(w, false); });
    report("box2d-3.1", [&] { return std::make_unique<PlainTowerWorld3>(w, false, 1, subSteps); });
    report("host", [&] { return std::make_unique<HostTowerScene>(w, false, TowerDamage::Off, 1, subSteps); });
  }

  // The host on Box2D 3.1 must end where plain 3.1 does, on any number of workers.
  bool allEqual = true;
  std::printf("\n");
  for (size_t f = 0; f < files.size(); ++f)
    for (bool sleeping : sleepModes) {
      const TowerWorkload& w = workloads[f];
      const int n = stepsOf(w);
      PlainTowerWorld plain2(w, sleeping);
      FinalSteps(plain2, n);
      std::printf("checksum %-22s sleep %-3s after %d steps: box2d-2.4 %.4f (%d moved 0.1 m)", files[f].c_str(),
                  sleeping ? "on" : "off", n, plain2.Checksum(), plain2.Displaced(0.1f));
      for (int workers : workerCounts) {
        PlainTowerWorld3 plain3(w, sleeping, workers, subSteps);
        HostTowerScene host(w, sleeping, TowerDamage::Off, workers, subSteps);
        FinalSteps(plain3, n);
        FinalSteps(host, n);
        const bool equal = plain3.Checksum() == host.Checksum();
        allEqual = allEqual && equal;
        std::printf("; %d workers: box2d-3.1 %.4f, host %.4f (%d moved) %s", workers, plain3.Checksum(), host.Checksum(),
                    host.Displaced(0.1f), equal ? "equal" : "DIFFERENT");
      }
      std::printf("\n");
    }
  return allEqual ? 0 : 1;
}
