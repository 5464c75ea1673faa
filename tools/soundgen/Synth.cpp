#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float Oscillator(Wave w, double phase, float duty) {
  // Using floor rather than truncation keeps negative phases in the cycle: -0.25 becomes 0.75.
  const double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(2 * std::numbers::pi * f));
    case Wave::Square:
      return f < duty ? 1.0f : -1.0f;
    case Wave::Saw:
      return static_cast<float>(2 * f - 1);
    case Wave::Triangle:
      // Rises from -1 at 0 to 1 at 0.5, then falls back, passing zero at 0.25 and 0.75.
      return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
  }
  return 0;
}

float Envelope::At(float t, float held) const {
  auto level = [&](float u) {
    if (u < Attack) return u / Attack;
    if (u < Attack + Decay) return 1.0f - (1.0f - Sustain) * (u - Attack) / Decay;
    return Sustain;
  };
  if (t < 0) return 0;
  if (t < held) return level(t);
  if (t >= held + Release) return 0;
  // Release starts from the level reached at `held`, so a note let go early doesn't jump. With the
  // defaults, held = 0.0025 is halfway up the attack and fades from 0.5. A zero Release has
  // already returned above, before this division.
  return level(held) * (1.0f - (t - held) / Release);
}

float Noise::Next() {
  // Xorshift maps zero to itself, hence the constructor's replacement of a zero seed.
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  return static_cast<float>(_state) / 2147483648.0f - 1.0f;
}

void OnePole::SetCutoff(float hz) {
  // The cap at 0.45 of the rate (9922.5 Hz) stays below Nyquist. `_y` is untouched, so the cutoff
  // can move on every sample without a jump.
  _k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * std::min(hz, SampleRate * 0.45f) / SampleRate);
}
float OnePole::Low(float x) { return _y += _k * (x - _y); }

Samples Sweep(Wave w, float fromHz, float toHz, float seconds, float decay, float volume, float duty) {
  const size_t n = static_cast<size_t>(seconds * SampleRate);
  Samples out(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / SampleRate;
    const float hz = fromHz * std::pow(toHz / fromHz, t / seconds);
    // Adding up per-sample steps keeps the wave continuous while the pitch moves. A glide from 440
    // to 880 Hz passes about 622 Hz at half time.
    phase += hz / SampleRate;
    // A 2 ms attack keeps the start from clicking.
    const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
    out[i] = Oscillator(w, phase, duty) * env * volume;
  }
  return out;
}

Samples NoiseBurst(uint32_t seed, float fromHz, float toHz, float seconds, float decay, float volume) {
  const size_t n = static_cast<size_t>(seconds * SampleRate);
  Samples out(n);
  Noise noise(seed);
  OnePole lp;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / SampleRate;
    lp.SetCutoff(fromHz * std::pow(toHz / fromHz, t / seconds));
    const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / decay);
    out[i] = lp.Low(noise.Next()) * env * volume;
  }
  return out;
}

void MixInto(Samples& dst, const Samples& src, size_t offset, float gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size());
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

void Finish(Samples& s, float peak, float fadeOut) {
  float loudest = 0;
  for (float v : s) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0)
    for (float& v : s) v *= peak / loudest;
  const size_t fade = std::min(s.size(), static_cast<size_t>(fadeOut * SampleRate));
  // With four fade samples the gains are 0.75, 0.5, 0.25 and 0, so the clip ends on exact silence.
  for (size_t i = 0; i < fade; ++i) s[s.size() - fade + i] *= 1.0f - static_cast<float>(i + 1) / fade;
}

float Seconds(const Samples& s) { return static_cast<float>(s.size()) / SampleRate; }
