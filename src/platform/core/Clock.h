#pragma once
// The host clock. Game code reads time only from here, never from the wall clock, so that a
// headless run with the same frame times repeats exactly.
#include <cstdint>

class Clock {
 public:
  // Scaled duration of this frame, in seconds (the real one, capped and scaled).
  float DeltaTime() const { return _deltaTime; }
  // Real duration of this frame, in seconds.
  float RealDeltaTime() const { return _realDeltaTime; }
  // The same as the driver gave it, unrounded: what a recording keeps to repeat the frame.
  double RealDeltaSeconds() const { return _realDeltaSeconds; }
  // Scaled game time since start at the beginning of this frame, in seconds.
  double Time() const { return _time; }
  // Real time since start, in seconds.
  double RealTime() const { return _realTime; }
  uint64_t FrameCount() const { return _frameCount; }

  float TimeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
  // A frame never advances game time by more than this, so a stall does not turn into a
  // burst of physics steps.
  float MaxDeltaTime() const { return _maxDeltaTime; }
  void SetMaxDeltaTime(float seconds) { _maxDeltaTime = seconds; }
  // The fixed physics step, in seconds.
  float FixedDeltaTime() const { return _fixedDeltaTime; }
  void SetFixedDeltaTime(float seconds) { _fixedDeltaTime = seconds > 1e-4f ? seconds : 1e-4f; }
  // Frames per second the window loop aims for; 0 means as fast as the display allows.
  int TargetFrameRate() const { return _targetFrameRate; }
  void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

  // Called by the host at the start of a frame with the real time that passed.
  void BeginFrame(double realSeconds) {
    _realDeltaSeconds = realSeconds;
    _realDeltaTime = static_cast<float>(realSeconds);
    float capped = _realDeltaTime < _maxDeltaTime ? _realDeltaTime : _maxDeltaTime;
    _deltaTime = capped * _timeScale;
    _time += _deltaTime;
    _realTime += realSeconds;
    ++_frameCount;
  }

 private:
  float _deltaTime = 0;
  float _realDeltaTime = 0;
  double _realDeltaSeconds = 0;
  double _time = 0;
  double _realTime = 0;
  uint64_t _frameCount = 0;
  float _timeScale = 1;
  float _maxDeltaTime = 1.0f / 3.0f;
  float _fixedDeltaTime = 0.02f;
  int _targetFrameRate = 60;
};

// Shorthands for game code: the clock of the running host.
namespace Time {
const Clock& Now();
inline float DeltaTime() { return Now().DeltaTime(); }
inline float RealDeltaTime() { return Now().RealDeltaTime(); }
inline float SinceStart() { return static_cast<float>(Now().Time()); }
inline float RealSinceStart() { return static_cast<float>(Now().RealTime()); }
inline float FixedDeltaTime() { return Now().FixedDeltaTime(); }
inline float MaxDeltaTime() { return Now().MaxDeltaTime(); }
inline int TargetFrameRate() { return Now().TargetFrameRate(); }
void SetTargetFrameRate(int fps);
}  // namespace Time
