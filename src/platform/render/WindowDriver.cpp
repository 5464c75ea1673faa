#include "WindowDriver.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Host.h"
#include "Input.h"
#include "Trace.h"
#include "Window.h"

bool WindowDriver::Frame(double realSeconds) {
  if (_stop || _host.QuitRequested() || (_maxFrames != 0 && _ran >= _maxFrames)) return false;
  _window.PumpEvents(_host, _feedInput ? _host.GetSystem<Input>() : nullptr);
  if (_host.QuitRequested()) return false;
  const double seconds = _frameTime ? _frameTime(_frameTimeContext, realSeconds) : realSeconds;
  if (_host.QuitRequested() || _stop) return false;
  if (seconds >= 0) {
    if (_beforeFrame) _beforeFrame(_beforeFrameContext, _host.GetClock().FrameCount() + 1);
    _host.RunFrame(seconds);
    Trace::Flush();
    ++_ran;
  }
  return true;
}

#ifdef __EMSCRIPTEN__
// The browser calls back once per animation frame, which keeps to the display's rate by
// itself: nothing is waited out here.
uint64_t WindowDriver::Run(uint64_t maxFrames, BeforeFrame beforeFrame, void* context) {
  _maxFrames = maxFrames;
  _beforeFrame = beforeFrame;
  _beforeFrameContext = context;
  _ran = 0;
  _stop = false;
  _last = _fpsSince = SDL_GetPerformanceCounter();
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* d = static_cast<WindowDriver*>(self);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        // The first frame pretends one target frame passed, not the time spent loading.
        const double seconds = d->_ran == 0 ? 1.0 / 60.0 : (now - d->_last) / ticks;
        d->_last = now;
        // Frames per second, once a second, for the page to show.
        ++d->_fpsFrames;
        if (now - d->_fpsSince >= SDL_GetPerformanceFrequency()) {
          EM_ASM({ if (Module.onFps) Module.onFps($0); }, d->_fpsFrames * ticks / (now - d->_fpsSince));
          d->_fpsFrames = 0;
          d->_fpsSince = now;
        }
        if (d->Frame(seconds)) return;
        emscripten_cancel_main_loop();
        emscripten_force_exit(d->_afterRun ? d->_afterRun(d->_afterRunContext, d->_ran) : 0);
      },
      this, 0, 1);
  return 0;  // not reached: the loop above never returns
}
#else
uint64_t WindowDriver::Run(uint64_t maxFrames, BeforeFrame beforeFrame, void* context) {
  _maxFrames = maxFrames;
  _beforeFrame = beforeFrame;
  _beforeFrameContext = context;
  _ran = 0;
  _stop = false;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  // The first frame pretends one target frame passed, not the time spent loading.
  double frameSeconds = 1.0 / 60.0;
  while (Frame(frameSeconds)) {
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
  return _ran;
}
#endif
