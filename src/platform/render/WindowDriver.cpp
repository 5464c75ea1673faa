#include "platform/render/WindowDriver.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <utility>

#include "platform/core/Host.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Window.h"

bool WindowDriver::Frame() {
  if (_stop || _host.QuitRequested() || (_maxFrames != 0 && _ran >= _maxFrames)) return false;
  _window.PumpEvents(_host, _feedInput ? _host.GetSystem<Input>() : nullptr);
  if (_host.QuitRequested()) return false;
  const double real = _fixedFrameSeconds > 0 ? _fixedFrameSeconds : _frameSeconds;
  const double seconds = _frameTime ? _frameTime(_frameTimeContext, real) : real;
  if (_host.QuitRequested() || _stop) return false;
  if (seconds >= 0) {
    if (_hooks.beforeFrame) _hooks.beforeFrame(_hooks.context, _host.GetClock().FrameCount() + 1);
    _host.RunFrame(seconds);
    Trace::Flush();
    ++_ran;
  }
  return true;
}

void WindowDriver::Begin(uint64_t maxFrames, double fixedFrameSeconds, Hooks hooks) {
  _maxFrames = maxFrames;
  _fixedFrameSeconds = fixedFrameSeconds;
  _hooks = hooks;
  _ran = 0;
  _stop = false;
}

int WindowDriver::Finish() { return _hooks.afterRun ? _hooks.afterRun(_hooks.context, _ran) : 0; }

#ifdef __EMSCRIPTEN__
// The browser calls back once per animation frame, which keeps to the display's rate by
// itself: nothing is waited out here.
int WindowDriver::Run(uint64_t maxFrames, double fixedFrameSeconds, Hooks hooks) {
  Begin(maxFrames, fixedFrameSeconds, hooks);
  _last = _fpsSince = SDL_GetPerformanceCounter();
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* d = static_cast<WindowDriver*>(self);
        const Uint64 now = SDL_GetPerformanceCounter();
        if (d->_ran > 0) d->_frameSeconds = static_cast<double>(now - d->_last) / SDL_GetPerformanceFrequency();
        d->_last = now;
        // Frames per second, once a second, for the page to show.
        ++d->_fpsFrames;
        if (now - d->_fpsSince >= SDL_GetPerformanceFrequency()) {
          const double fps = d->_fpsFrames * static_cast<double>(SDL_GetPerformanceFrequency()) / (now - d->_fpsSince);
          EM_ASM({ if (Module.onFps) Module.onFps($0); }, fps);
          d->_fpsFrames = 0;
          d->_fpsSince = now;
        }
        if (d->Frame()) return;
        emscripten_cancel_main_loop();
        const int status = d->Finish();
        if (status != Continued) emscripten_force_exit(status);
      },
      this, 0, std::exchange(_loopSet, true) ? 0 : 1);
  return Continued;  // reached only from inside an earlier loop: the first never returns
}
#else
int WindowDriver::Run(uint64_t maxFrames, double fixedFrameSeconds, Hooks hooks) {
  Begin(maxFrames, fixedFrameSeconds, hooks);
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  _last = SDL_GetPerformanceCounter();
  // The first frame pretends one target frame passed, not the time spent loading.
  _frameSeconds = 1.0 / 60.0;
  while (Frame()) {
    const int fps = _host.GetClock().TargetFrameRate();
    if (fps > 0) {
      const double budget = 1.0 / fps;
      // Sleep most of what is left, then spin the last millisecond: SDL_Delay is coarse.
      for (;;) {
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - _last) / ticksPerSecond;
        const double left = budget - spent;
        if (left <= 0) break;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
      }
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    _frameSeconds = static_cast<double>(now - _last) / ticksPerSecond;
    _last = now;
  }
  return Finish();
}
#endif
