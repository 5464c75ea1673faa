#pragma once
// Runs a host in a window: each frame takes the window's events, runs the frame with the
// real time that passed, and waits out the rest of the frame so that the loop keeps to the
// target frame rate (Time::TargetFrameRate(); 0 runs as fast as it can). The clock caps
// a stall's frame time and the host steps physics in fixed steps, so a slow frame never
// turns into a burst of steps.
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

 private:
  Host& _host;
  Window& _window;
  FrameTime _frameTime = nullptr;
  bool _stop = false;
  bool _feedInput = true;
  void* _frameTimeContext = nullptr;
};
