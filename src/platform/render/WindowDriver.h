#pragma once
// Runs a host in a window: each frame takes the window's events, runs the frame with the
// real time that passed, and waits out the rest of the frame so that the loop keeps to the
// target frame rate (Time::TargetFrameRate(); 0 runs as fast as it can). The clock caps
// a stall's frame time and the host steps physics in fixed steps, so a slow frame never
// turns into a burst of steps.
//
// In a browser the page owns the loop: each frame is one call from the browser's animation
// frames (emscripten_set_main_loop), and Run does not return; the run's end is told through
// the after-run hook, whose result becomes the program's exit status. The driver, the host and
// the hooks' contexts must therefore outlive the caller's stack frame (keep them on the heap).
#include <cstdint>

class Host;
class Window;

class WindowDriver {
 public:
  WindowDriver(Host& host, Window& window) : _host(host), _window(window) {}

  // Runs until the application quits or `maxFrames` frames ran (0: no limit). Each frame
  // first calls `beforeFrame` if given (scripted input, captures).
  using BeforeFrame = void (*)(void* context, uint64_t frame);
  uint64_t Run(uint64_t maxFrames = 0, BeforeFrame beforeFrame = nullptr, void* context = nullptr);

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
  // Called when a run that cannot return (in a browser) is over, with the frames it ran; its
  // result is the program's exit status. Run returns as usual everywhere else.
  using AfterRun = int (*)(void* context, uint64_t ran);
  void SetAfterRun(AfterRun afterRun, void* context) {
    _afterRun = afterRun;
    _afterRunContext = context;
  }

 private:
  Host& _host;
  Window& _window;
  FrameTime _frameTime = nullptr;
  bool _stop = false;
  bool _feedInput = true;
  void* _frameTimeContext = nullptr;
  AfterRun _afterRun = nullptr;
  void* _afterRunContext = nullptr;
  // One frame of the loop: the events, the frame's time, the frame; false once the run is over.
  bool Frame(double realSeconds);
  uint64_t _maxFrames = 0;
  uint64_t _ran = 0;
  BeforeFrame _beforeFrame = nullptr;
  void* _beforeFrameContext = nullptr;
  uint64_t _last = 0;
  uint64_t _fpsSince = 0;  // the browser's frame counter
  uint64_t _fpsFrames = 0;
};
