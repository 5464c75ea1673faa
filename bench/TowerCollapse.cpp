// bench_tower_collapse: the host's cost per physics step against plain Box2D's on the
// tower-collapse workload. Both worlds run in the same process, one step each in turn (the
// one that goes first changes every step), so that a noisy machine slows both alike.
//
//   bench_tower_collapse [--runs N] [--steps N] [--sleep on|off|both] [--dir DIR]
//                        [--profile plain|host] [FILE...]
//
// --profile runs only one of the worlds, --runs times over, for a profiler to look at.
//
// For each file, awake (sleeping off) and with sleeping on: the median time of a step of
// each world over the run, their ratio, and the median over the steps in which every plain
// body slept. Then the checksums after the last step, with the damage law off.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostTowerScene.h"
#include "PlainTowerWorld.h"
#include "TowerWorkload.h"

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
  double plain = 0, host = 0;            // median microseconds a step
  double plainAsleep = 0, hostAsleep = 0;  // the same over steps with every plain body asleep
  int asleepSteps = 0;
  double plainMean = 0, hostMean = 0;  // microseconds a step over the whole run
};

double Mean(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

RunFigures TimeOnce(const TowerWorkload& w, bool sleeping, int steps) {
  PlainTowerWorld plain(w, sleeping);
  HostTowerScene host(w, sleeping, TowerDamage::Unbreakable);
  std::vector<double> p, h, pa, ha;
  p.reserve(steps);
  h.reserve(steps);
  for (int i = 0; i < steps; ++i) {
    double tp, th;
    if (i % 2 == 0) tp = TimedStep(plain), th = TimedStep(host);
    else th = TimedStep(host), tp = TimedStep(plain);
    p.push_back(tp);
    h.push_back(th);
    if (sleeping && plain.AwakeCount() == 0) pa.push_back(tp), ha.push_back(th);
  }
  return {Median(p), Median(h), Median(pa), Median(ha), static_cast<int>(pa.size()), Mean(p), Mean(h)};
}

template <class World>
void FinalSteps(World& world, int steps) {
  for (int i = 0; i < steps; ++i) world.Step();
}

// Steps both to the end; the first step after which their checksums differ, or 0.
int FirstDifference(PlainTowerWorld& plain, HostTowerScene& host, int steps) {
  int first = 0;
  for (int i = 1; i <= steps; ++i) {
    plain.Step();
    host.Step();
    if (!first && plain.Checksum() != host.Checksum()) first = i;
  }
  return first;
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
  int runs = 5, steps = 0;
  std::string dir = std::string(SLINGSHOT_SOURCE_DIR) + "/bench/tower";
  std::vector<std::string> files;
  std::vector<bool> sleepModes = {false, true};
  std::string profile;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs")) runs = std::max(1, IntArg(i, argc, argv));
    else if (!std::strcmp(argv[i], "--steps")) steps = IntArg(i, argc, argv);
    else if (!std::strcmp(argv[i], "--dir") && i + 1 < argc) dir = argv[++i];
    else if (!std::strcmp(argv[i], "--profile") && i + 1 < argc) profile = argv[++i];
    else if (!std::strcmp(argv[i], "--sleep") && i + 1 < argc) {
      const std::string mode = argv[++i];
      sleepModes = mode == "on" ? std::vector<bool>{true} : mode == "off" ? std::vector<bool>{false} : sleepModes;
    }
    else files.push_back(argv[i]);
  }
  if (files.empty()) files = {"tower_collapse_4.txt", "tower_collapse_40.txt"};

  if (profile.empty()) {
    std::printf("per-step medians in microseconds, %d alternating runs each; ratio = host / plain\n", runs);
    std::printf("%-22s %-6s %6s %10s %10s %7s %12s %12s %7s\n", "file", "sleep", "bodies", "plain", "host", "ratio",
                "plain-slept", "host-slept", "ratio");
  }
  bool allEqual = true;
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
    for (size_t f = 0; f < files.size(); ++f)
      for (bool sleeping : sleepModes) {
        const TowerWorkload& w = workloads[f];
        const int n = stepsOf(w);
        const auto t0 = WallClock::now();
        for (int run = 0; run < runs; ++run) {
          if (profile == "plain") {
            PlainTowerWorld world(w, sleeping);
            FinalSteps(world, n);
          } else {
            HostTowerScene world(w, sleeping, TowerDamage::Unbreakable);
            FinalSteps(world, n);
          }
        }
        std::printf("%s %s sleep %s: %.2f us a step\n", profile.c_str(), files[f].c_str(), sleeping ? "on" : "off",
                    Micros(t0, WallClock::now()) / (runs * n));
      }
    return 0;
  }

  for (bool sleeping : sleepModes) {
    // The files take turns run by run, so that the machine's mood weighs on all alike and
    // the growth from one file to the next can be read within each run.
    std::vector<std::vector<RunFigures>> figures(files.size());
    for (int run = 0; run < runs; ++run)
      for (size_t f = 0; f < files.size(); ++f) figures[f].push_back(TimeOnce(workloads[f], sleeping, stepsOf(workloads[f])));
    for (size_t f = 0; f < files.size(); ++f) {
      std::vector<double> p, h, r, pa, ha, ra;
      for (const RunFigures& x : figures[f]) {
        p.push_back(x.plain), h.push_back(x.host), r.push_back(x.host / x.plain);
        if (x.asleepSteps > 0) pa.push_back(x.plainAsleep), ha.push_back(x.hostAsleep), ra.push_back(x.hostAsleep / x.plainAsleep);
      }
      std::printf("%-22s %-6s %6d %10.2f %10.2f %7.3f", files[f].c_str(), sleeping ? "on" : "off",
                  workloads[f].DynamicCount(), Median(p), Median(h), Median(r));
      if (!pa.empty()) std::printf(" %12.2f %12.2f %7.3f", Median(pa), Median(ha), Median(ra));
      std::printf("\n");
    }
    // Growth from the first file to each other one: the median over the runs of each run's
    // ratio, of the per-step medians and of the whole runs' times.
    for (size_t f = 1; f < files.size(); ++f) {
      std::vector<double> gp, gh, tp, th;
      for (int run = 0; run < runs; ++run) {
        const RunFigures &a = figures[0][run], &b = figures[f][run];
        gp.push_back(b.plain / a.plain), gh.push_back(b.host / a.host);
        tp.push_back(b.plainMean / a.plainMean), th.push_back(b.hostMean / a.hostMean);
      }
      std::printf("growth %s -> %s, sleep %s: median step plain %.2f x, host %.2f x; whole run plain %.2f x, host %.2f x\n",
                  files[0].c_str(), files[f].c_str(), sleeping ? "on" : "off", Median(gp), Median(gh), Median(tp),
                  Median(th));
    }
  }
  for (size_t f = 0; f < files.size(); ++f)
    for (bool sleeping : sleepModes) {
      const TowerWorkload& w = workloads[f];
      const int n = stepsOf(w);
      PlainTowerWorld plain(w, sleeping);
      HostTowerScene host(w, sleeping, TowerDamage::Off);
      const int first = FirstDifference(plain, host, n);
      const double a = plain.Checksum(), b = host.Checksum();
      allEqual = allEqual && a == b;
      std::printf("checksum %-22s sleep %-3s after %d steps: plain %.4f, host %.4f (damage off) %s", files[f].c_str(),
                  sleeping ? "on" : "off", n, a, b, a == b ? "equal" : "DIFFERENT");
      if (first) std::printf(", first after step %d", first);
      std::printf("\n");
    }
  return allEqual ? 0 : 1;
}
