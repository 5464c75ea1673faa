#pragma once
// Runs a host without a window: a fixed frame time per frame, for a number of frames or until
// the application quits. Tests, tools and benchmarks drive real scenes with it.
#include <cstdint>

#include "platform/core/Host.h"

class HeadlessDriver {
 public:
  explicit HeadlessDriver(Host& host, double frameSeconds = 1.0 / 60.0) : _host(host), _dt(frameSeconds) {}

  // Runs up to `frames` frames; returns how many ran (fewer when the application quit).
  uint64_t Run(uint64_t frames) {
    uint64_t ran = 0;
    while (ran < frames && !_host.QuitRequested()) {
      _host.RunFrame(_dt);
      ++ran;
    }
    return ran;
  }
  // Runs frames until `seconds` of game time have passed.
  uint64_t RunFor(double seconds) {
    uint64_t frames = static_cast<uint64_t>(seconds / _dt + 0.5);
    return Run(frames);
  }
  double FrameSeconds() const { return _dt; }

 private:
  Host& _host;
  double _dt;
};
