#include "app/ReplayExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/GameApp.h"
#include "game/flow/GameManager.h"
#include "game/state/PlayState.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/GifWriter.h"
#include "platform/render/Renderer2D.h"

namespace {
constexpr double FramesPerSecond = 30;
// Game time before the last throw's release that the animation starts with: the aim.
constexpr double LeadSeconds = 1.5;
// The last picture (the scene come to rest after the throw) stays this long before the
// animation loops.
constexpr int HoldCentiseconds = 200;

// Frames in a row with nothing moving that end the animation: a bird at the top of a steep
// throw stands still for one frame, a scene at rest for good for many.
constexpr int RestFrames = 15;

// Nothing in the 2D world moves: the game's own test of a settled scene, for every body (the
// pieces of a cluster bird are no level bird of the bird manager's, yet they roll on).
bool AtRest() {
  const Physics2D* world = Physics2D::Find();
  const std::vector<Rigidbody2D*>* moving = world ? world->MovingBodies() : nullptr;
  if (!moving) return false;
  for (const Rigidbody2D* body : *moving)
    if (body->Owner().ActiveInHierarchy() && body->Velocity().SqrMagnitude() >= GameManager::MinVelocity) return false;
  return true;
}

// How far the export is, 0 to 1, for the page whose worker makes the GIF (a line on its screen);
// told once a percent.
void Report(double done) {
#ifdef __EMSCRIPTEN__
  static int told = -1;
  const int percent = static_cast<int>(done * 100);
  if (std::exchange(told, percent) != percent) EM_ASM({ if (Module.onExportProgress) Module.onExportProgress($0); }, done);
#else
  (void)done;
#endif
}

// Shrinks (or stretches) a picture to w x h, each pixel the mean of the ones it covers.
void Resample(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& dst, int w, int h) {
  dst.assign(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    const int y0 = y * sh / h, y1 = std::max(y0 + 1, (y + 1) * sh / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * sw / w, x1 = std::max(x0 + 1, (x + 1) * sw / w);
      uint32_t sum[3] = {0, 0, 0};
      for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
          for (int c = 0; c < 3; ++c) sum[c] += src[(static_cast<size_t>(yy) * sw + xx) * 4 + c];
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 3; ++c) dst[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum[c] / n);
    }
  }
}

// Plays the replay once, drawing the frames due at 30 a second from the last throw on, and
// hands each picture to `take` with its time from the start of the animation. It ends with
// the first frame after the release from which nothing moves any more: the collapse, not the
// camera's way back to the empty slingshot and the result screen (a replay left before that
// ends where it ends).
// `pass`: 0 or 1, the half of the export this play is.
bool PlayOnce(const AppOptions& options, int pass,
              const std::function<bool(const std::vector<uint8_t>&, int, int, double)>& take) {
  GameApp app(options);
  std::string error;
  if (!app.Start(error)) return false;
  Renderer2D* renderer = app.GetHost().GetSystem<Renderer2D>();
  const Replay* replay = app.Playing();
  if (!renderer || !replay) return false;
  const uint64_t from = 2 + replay->ShowFrom(LeadSeconds);
  double time = 0, next = 0;
  // The game plays on the screen it was recorded on; the pictures take the size asked for.
  const int outW = options.windowWidth, outH = options.windowHeight;
  std::vector<uint8_t> rgba, scaled;
  const uint64_t released = 2 + replay->LastThrow;
  int restFrames = 0;
  for (uint64_t frame = 1; frame <= app.PlaybackFrames(); ++frame) {
    bool capture = false, last = false;
    if (frame >= from) {
      const double dt = replay->Frames[frame - 2].Seconds;
      // A quarter frame of slack: sums of 1/60 land a hair either side of each 1/30.
      capture = frame == from || time + dt >= next - 0.25 * dt;
      if (frame > from) time += dt;
    }
    // At rest for a while after the previous frame, or the game has called the throw over
    // (its camera heads back a second later): this frame is drawn, and is the last.
    const bool after = frame > released + 1;
    restFrames = after && AtRest() ? restFrames + 1 : 0;
    if (restFrames >= RestFrames || (after && PlayState::Current() != GameState::Playing)) capture = last = true;
    renderer->SetDrawEveryFrame(capture);
    if (!app.StepFrame()) return false;
    Report((pass + static_cast<double>(frame) / app.PlaybackFrames()) / 2);
    if (!capture) continue;
    int w = 0, h = 0;
    if (!renderer->ReadPixels(rgba, w, h)) {
      Log::Error("GIF: [" + options.exportGif + "] the frame could not be read back");
      return false;
    }
    if (w != outW || h != outH) {
      Resample(rgba, w, h, scaled, outW, outH);
      if (!take(scaled, outW, outH, time)) return false;
    } else if (!take(rgba, w, h, time)) {
      return false;
    }
    while (next <= time + 1e-9) next += 1.0 / FramesPerSecond;
    if (last) break;
  }
  return app.ErrorLines() == 0;
}
}  // namespace

int RunReplayExport(const AppOptions& options) {
  std::unique_ptr<GifWriter> gif;
  auto sample = [&](const std::vector<uint8_t>& rgba, int w, int h, double) {
    if (!gif) gif = std::make_unique<GifWriter>(w, h);
    gif->Sample(rgba);
    return true;
  };
  // First the colours of every frame, for the one palette; then the frames themselves. The
  // replay is deterministic, so both runs draw the same pictures.
  if (!PlayOnce(options, 0, sample) || !gif) {
    std::fprintf(stderr, "slingshot: the replay could not be played for export\n");
    return 1;
  }
  std::string error;
  if (!gif->Open(options.exportGif, error)) {
    Log::Error(error);
    return 1;
  }
  std::vector<uint8_t> pending;
  double pendingTime = 0;
  bool failed = false;
  auto add = [&](const std::vector<uint8_t>& rgba, int, int, double time) {
    if (!pending.empty()) {
      // GIF delays are whole hundredths: rounding each frame's end keeps 30 a second on average.
      const int delay = static_cast<int>(std::lround(time * 100) - std::lround(pendingTime * 100));
      if (!gif->Add(pending, std::max(delay, 2), error)) return failed = true, false;
    }
    pending = rgba;
    pendingTime = time;
    return true;
  };
  const bool played = PlayOnce(options, 1, add);
  if (!failed && !pending.empty()) failed = !gif->Add(pending, HoldCentiseconds, error);
  if (!played || failed || !gif->Finish(error)) {
    if (!error.empty()) Log::Error(error);
    std::fprintf(stderr, "slingshot: %s was not written\n", options.exportGif.c_str());
    return 1;
  }
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(options.exportGif, ec);
  std::printf("slingshot: wrote %d frames (%dx%d, %g a second) of the replay's last throw to %s (%llu KB)\n",
              gif->Frames(), gif->Width(), gif->Height(), FramesPerSecond, options.exportGif.c_str(),
              static_cast<unsigned long long>(bytes / 1024));
  return 0;
}
