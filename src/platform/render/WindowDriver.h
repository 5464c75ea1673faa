#pragma once
// Runs a host in a window: each frame takes the window's events, runs the frame with the
// real time that passed, and waits out the rest of the frame so that the loop keeps to the
// target frame rate (Time::TargetFrameRate(); 0 runs as fast as it can). The clock caps
// a stall's frame time and the host steps physics in fixed steps, so a slow frame never
// turns into a burst of steps. Given a fixed frame time, every frame counts as that much
// game time whatever time passed, so that a scripted run repeats exactly.
//
// In a browser the page owns the loop: each frame is one call from the browser's animation
// frames (emscripten_set_main_loop), and Run does not return; the run's end is told through
// `afterRun`, whose result becomes the program's exit status. The driver, the host and the
// context must therefore outlive the caller's stack frame (keep them on the heap).
#include <cstdint>

class Host;
class Window;

class WindowDriver {
 public:
  WindowDriver(Host& host, Window& window) : _host(host), _window(window) {}

  // Each frame first calls `beforeFrame` if given (scripted input, captures).
  using BeforeFrame = void (*)(void* context, uint64_t frame);
  // Called once the run is over with the frames it ran; returns the exit status, or in a
  // browser Continued when it has set another driver's loop going in its place.
  using AfterRun = int (*)(void* context, uint64_t ran);
  static constexpr int Continued = -1;
  struct Hooks {
    BeforeFrame beforeFrame = nullptr;
    AfterRun afterRun = nullptr;
    void* context = nullptr;
  };
  // Runs until the application quits or `maxFrames` frames ran (0: no limit); `fixedFrameSeconds`
  // above 0 makes each frame that long in game time. Returns afterRun's status (0 without one).
  int Run(uint64_t maxFrames, double fixedFrameSeconds, Hooks hooks);
  // The frames the last Run ran.
  uint64_t Ran() const { return _ran; }

  // Decides each frame's time in place of the real time that passed (a replay runs with the
  // recorded times): seconds to run the frame with, or below 0 to run no frame this time
  // and only keep the window's pace (slow motion). Called after the events are taken.
  using FrameTime = double (*)(void* context, double realSeconds);
  // Ends Run after the frame under way; Run clears it when it starts.
  void Stop() { _stop = true; }
  // Whether the window's pointer and touches reach the host (not while a replay plays).
  void SetFeedInput(bool feed) { _feedInput = feed; }
  void SetFrameTime(FrameTime frameTime, void* context) {
    _frameTime = frameTime;
    _frameTimeContext = context;
  }

 private:
  // One frame of the loop; false once the run is over.
  bool Frame();
  // A run's settings, and its count and stop flag cleared.
  void Begin(uint64_t maxFrames, double fixedFrameSeconds, Hooks hooks);
  int Finish();

  Host& _host;
  Window& _window;
  uint64_t _maxFrames = 0;
  double _fixedFrameSeconds = 0;
  Hooks _hooks;
  uint64_t _ran = 0;
  uint64_t _last = 0;
  double _frameSeconds = 1.0 / 60.0;
  uint64_t _fpsSince = 0;  // the browser's frame counter
  uint64_t _fpsFrames = 0;
  FrameTime _frameTime = nullptr;
  void* _frameTimeContext = nullptr;
  bool _stop = false;
  bool _feedInput = true;
  // The browser's first loop replaces main (it never returns); a later one is set from
  // inside the loop it follows, where nothing must be unwound.
  static inline bool _loopSet = false;
};
