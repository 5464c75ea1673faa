// bench_frame_time: how long a frame of the test scene in play takes, with and without
// drawing it through the software renderer, against the game's 120 frames-a-second target;
// with --beside-proof, while the game's prover proves a level file in its worker process (run
// it pinned to one core, `taskset -c 1`, to see what the worker's lower priority leaves the
// game on a small machine).
//
//   bench_frame_time [--frames N] [--scene FILE] [--beside-proof LEVEL_FILE [--niceness N]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "app/ProcessLevelProver.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer2D.h"

namespace {
// A level opened from the command line, its first bird brought up and thrown flat into the
// tower after the warm-up: what is measured is the flight, the hits, the markers and the
// captions, then the wait for the next bird.
const char* Script =
    "{\"frame\":12,\"tap\":true}\n"
    "{\"frame\":300,\"pull\":[-1.1,0]}\n"
    "{\"frame\":306,\"release\":true}\n";

// Seconds a whole headless run of `frames` frames takes, loading included.
double Run(const std::string& scene, uint64_t frames, bool draw, const std::string& dir) {
  AppOptions o;
  o.headless = true;
  o.scene = scene;
  o.level = 1;
  o.frames = frames;
  o.dt = 1.0 / 120;
  o.dataDir = dir + "/data";
  o.input = dir + "/throw.jsonl";
  // Drawing is asked for through screenshots of every frame but one: each frame is drawn,
  // only the last of the series is written.
  if (draw) {
    o.screenshotEvery = frames;
    o.screenshotDir = dir + "/shots";
  }
  std::ofstream(o.input) << Script;
  auto t0 = std::chrono::steady_clock::now();
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) {
    std::fprintf(stderr, "bench_frame_time: %s\n", error.c_str());
    std::exit(1);
  }
  if (Renderer2D* r = app.GetHost().GetSystem<Renderer2D>()) r->SetDrawEveryFrame(true);
  std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  app.RunHeadless();
  std::fflush(stdout);
  (void)quiet;
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}

// Milliseconds per frame of play: a run of `warm` frames subtracted from one `frames` longer,
// so loading and warm-up drop out. The best of `repeats` pairs is kept.
double PerFrame(const std::string& scene, int frames, bool draw, const std::string& dir, int repeats) {
  const uint64_t warm = 296;
  double best = 1e9;
  for (int r = 0; r < repeats; ++r) {
    const double longer = Run(scene, warm + frames, draw, dir);
    const double shorter = Run(scene, warm, draw, dir);
    best = std::min(best, (longer - shorter) * 1000.0 / frames);
  }
  return best;
}
}  // namespace

int main(int argc, char** argv) {
  int frames = 900;
  std::string scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
  std::string proof;
  int niceness = 10;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
    else if (!std::strcmp(argv[i], "--beside-proof") && i + 1 < argc) proof = argv[++i];
    else if (!std::strcmp(argv[i], "--niceness") && i + 1 < argc) niceness = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: bench_frame_time [--frames N] [--scene FILE] [--beside-proof LEVEL_FILE [--niceness N]]\n");
      return 2;
    }
  }
  Log::SetStderr(false);
  // The worker is the game's program on the game's scene, as the editor's Prove runs it.
  ProcessLevelProver::Settings settings;
  settings.Program = SLINGSHOT_PROGRAM;
  settings.Limits.Niceness = niceness;
  ProcessLevelProver prover(settings);
  if (!proof.empty()) {
    std::string error;
    if (!prover.Start(proof, error)) {
      std::fprintf(stderr, "bench_frame_time: %s\n", error.c_str());
      return 1;
    }
    std::fprintf(stderr, "beside the proof of %s at niceness %d (worker %d)\n", proof.c_str(), niceness,
                 static_cast<int>(prover.Worker()));
  }
  const std::string dir = (std::filesystem::temp_directory_path() / "slingshot-bench-frame").string();
  std::filesystem::create_directories(dir);
  std::fprintf(stderr, "%d frames of 1/120 s of %s, level 1, a throw into the tower\n", frames, scene.c_str());
  std::string results;
  for (bool draw : {false, true}) {
    const double ms = PerFrame(scene, frames, draw, dir, 3);
    prover.Poll();
    if (!proof.empty() && !prover.Running()) {
      std::fprintf(stderr, "bench_frame_time: the proof ended before the measurement did; give a harder level\n");
      return 1;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%-28s %8.3f ms a frame, %6.0f frames a second (target 120)\n",
                  draw ? "update + software drawing" : "update only", ms, 1000.0 / ms);
    results += line;
  }
  std::fputs(results.c_str(), stderr);
  std::filesystem::remove_all(dir);
  return 0;
}
