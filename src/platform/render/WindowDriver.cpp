#include "WindowDriver.h"

#include <SDL.h>

#include "Host.h"
#include "Input.h"
#include "Trace.h"
#include "Window.h"

uint64_t WindowDriver::Run(uint64_t maxFrames, BeforeFrame beforeFrame, void* context) {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // The first frame pretends one target frame passed, not the time spent loading.
  double frameSeconds = 1.0 / 60.0;
  uint64_t ran = 0;
  _stop = false;
  while (!_stop && !_host.QuitRequested() && (maxFrames == 0 || ran < maxFrames)) {
    _window.PumpEvents(_host, _feedInput ? _host.GetSystem<Input>() : nullptr);
    if (_host.QuitRequested()) break;
    const double seconds = _frameTime ? _frameTime(_frameTimeContext, frameSeconds) : frameSeconds;
    if (_host.QuitRequested() || _stop) break;
    if (seconds >= 0) {
      if (beforeFrame) beforeFrame(context, _host.GetClock().FrameCount() + 1);
      _host.RunFrame(seconds);
      Trace::Flush();
      ++ran;
    }

    const int fps = _host.GetClock().TargetFrameRate();
    if (fps > 0) {
      const double budget = 1.0 / fps;
      // Sleep most of what is left, then spin the last millisecond: SDL_Delay is coarse.
      for (;;) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
        const double left = budget - spent;
        if (left <= 0) break;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
      }
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    frameSeconds = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
  }
  return ran;
}
