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

 private:
  Host& _host;
  Window& _window;
};
