#pragma once
// The synthesiser's parts: oscillators, envelopes, noise and one-pole filters, all
// working on mono float samples at one rate. Deterministic: noise comes from a seeded
// generator, never from the clock.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int SampleRate = 22050;  // Hz; mono, so an hour of game music stays small

using Samples = std::vector<float>;

enum class Wave { Sine, Square, Saw, Triangle };

// One period of the wave at `phase` (cycles, any real); `duty` shapes the square.
float Oscillator(Wave w, double phase, float duty = 0.5f);

// Attack, decay, sustain level and release, in seconds; the note's own length decides
// when the release starts.
struct Envelope {
  float Attack = 0.005f, Decay = 0.1f, Sustain = 0.7f, Release = 0.1f;
  // The level at time t of a note held for `held` seconds.
  float At(float t, float held) const;
  float Tail() const { return Release; }
};

// White noise in [-1, 1] from a 32-bit xorshift generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : _state(seed ? seed : 1) {}
  float Next();

 private:
  uint32_t _state;
};

// One-pole low-pass; its high-pass is the input less the low-pass.
class OnePole {
 public:
  void SetCutoff(float hz);
  float Low(float x);
  float High(float x) { return x - Low(x); }

 private:
  float _k = 1, _y = 0;
};

// A tone whose pitch glides from `fromHz` to `toHz` (exponentially) over `seconds`,
// shaped by a simple exponential decay of time constant `decay`.
Samples Sweep(Wave w, float fromHz, float toHz, float seconds, float decay, float volume, float duty = 0.5f);
// Noise through a low-pass whose cutoff glides from `fromHz` to `toHz`, decaying.
Samples NoiseBurst(uint32_t seed, float fromHz, float toHz, float seconds, float decay, float volume);

// Adds `src` into `dst` from `offset` on, growing `dst` when needed.
void MixInto(Samples& dst, const Samples& src, size_t offset = 0, float gain = 1.0f);
// Scales so the loudest sample is `peak`, then fades the last `fadeOut` seconds (sound
// effects only; loops are never faded).
void Finish(Samples& s, float peak, float fadeOut);
float Seconds(const Samples& s);
