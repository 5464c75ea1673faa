// bench_render: a frame of level 1 in play drawn by the game's software renderer (the
// headless one: SDL's software renderer into an image), against the same SDL calls made
// plainly. The plain side is the renderer's own output recorded once: every clear, tint,
// textured rectangle and triangle list, played back on the same target with the same
// textures, so what the ratio shows is what the renderer costs above the drawing itself
// (finding and sorting what to draw, placing it through the camera and the interface).
//
//   bench_render [--frame N] [--repeats N] [--scene FILE] [--level N --pull DX,DY]
//
// --level N --pull DX,DY: level N of the scene instead, its first bird pulled DX,DY from the
// wait position at frame 300 and released at 304 (the bird is up by then in any scene).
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
#include "bench/QuietStdout.h"
#include "bench/SdlDrawRecorder.h"
#include "platform/render/Renderer2D.h"

namespace {
using WallClock = std::chrono::steady_clock;

// The level's first bird thrown flat into the tower at frame 200.
const char* Script =
    "{\"frame\":12,\"tap\":true}\n"
    "{\"frame\":200,\"pull\":[-1.1,0]}\n"
    "{\"frame\":204,\"release\":true}\n";

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double TimedMicros(F&& draw) {
  const auto t0 = WallClock::now();
  draw();
  return std::chrono::duration<double, std::micro>(WallClock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  int frame = 300, repeats = 300, level = 1;
  std::string pull;
  std::string scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--frame") && i + 1 < argc) frame = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--repeats") && i + 1 < argc) repeats = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc) scene = argv[++i];
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--pull") && i + 1 < argc) pull = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_render [--frame N] [--repeats N] [--scene FILE] [--level N --pull DX,DY]\n");
      return 2;
    }
  }
  const auto dir = std::filesystem::temp_directory_path() / ("bench_render." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  AppOptions o;
  o.headless = true;
  o.scene = scene;
  o.level = level;
  o.frames = static_cast<uint64_t>(frame);
  o.dataDir = (dir / "data").string();
  o.input = (dir / "throw.jsonl").string();
  // Headless, the program draws only for screenshots; asking for one gives it the renderer.
  o.screenshot = (dir / "frame.png").string();
  if (pull.empty())
    std::ofstream(o.input) << Script;
  else
    std::ofstream(o.input) << "{\"frame\":30,\"tap\":true}\n{\"frame\":60,\"tap\":true}\n{\"frame\":300,\"pull\":[" << pull
                           << "]}\n{\"frame\":304,\"release\":true}\n";
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    return 1;
  }
  Renderer2D* renderer = app.GetHost().GetSystem<Renderer2D>();
  if (!renderer || !renderer->Ready()) {
    std::fprintf(stderr, "bench_render: the program has no software renderer\n");
    return 1;
  }
  {
    QuietStdout quiet;
    app.RunHeadless();
  }
  // The scene now stands still at that frame; drawing it again and again draws the same.
  renderer->SetDrawEveryFrame(true);
  for (int i = 0; i < 10; ++i) renderer->OnRender();  // textures and texts are made once
  SdlDrawRecorder::Start();
  renderer->OnRender();
  SdlDrawRecorder::Stop();
  // The playback must draw the very picture the renderer drew.
  std::vector<uint8_t> drawn, replayed;
  int w = 0, h = 0;
  renderer->ReadPixels(drawn, w, h);
  SdlDrawRecorder::Replay();
  renderer->ReadPixels(replayed, w, h);
  const bool same = drawn == replayed;

  std::vector<double> host, plain, ratio;
  for (int i = 0; i < repeats; ++i) {
    double h, p;
    if (i % 2 == 0) h = TimedMicros([&] { renderer->OnRender(); }), p = TimedMicros(SdlDrawRecorder::Replay);
    else p = TimedMicros(SdlDrawRecorder::Replay), h = TimedMicros([&] { renderer->OnRender(); });
    host.push_back(h), plain.push_back(p), ratio.push_back(h / p);
  }
  std::filesystem::remove_all(dir);
  std::printf("frame %d of level %d of %s, drawn %d times by each in turn\n", frame, level, scene.c_str(), repeats);
  std::printf("the frame (%dx%d): %zu SDL calls, %zu textured rectangles, %zu triangle lists; played back: %s\n", w, h,
              SdlDrawRecorder::CallCount(), SdlDrawRecorder::TextureDraws(), SdlDrawRecorder::GeometryDraws(),
              same ? "the same picture" : "A DIFFERENT PICTURE");
  std::printf("median us a frame: renderer %.1f, plain SDL2 %.1f; ratio %.3f (median of the per-frame ratios %.3f)\n",
              Median(host), Median(plain), Median(host) / Median(plain), Median(ratio));
  return same ? 0 : 1;
}
