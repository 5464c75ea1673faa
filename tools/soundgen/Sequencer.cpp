#include "tools/soundgen/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

float NoteHz(const std::string& name) {
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
  int semi = semis[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semi, ++i;
  else if (name[i] == 'b')
    --semi, ++i;
  if (i >= name.size() || name[i] < '0' || name[i] > '9') return 0;
  // "Bb4" gives 12 * 5 + 10 = 70, one semitone above A4 at 69.
  const int midi = 12 * (name[i] - '0' + 1) + semi;
  return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

// _beatSamples is declared before _buffer and so is set first, which the buffer's size relies on.
Loop::Loop(int bpm, int beats)
    : _beatSamples(static_cast<size_t>(SampleRate) * 60 / bpm), _buffer(_beatSamples * beats, 0.0f) {}

void Loop::Add(size_t at, const Samples& s, float gain) {
  for (size_t i = 0; i < s.size(); ++i) _buffer[(at + i) % _buffer.size()] += s[i] * gain;
}

Samples RenderNote(const Instrument& inst, float hz, float held) {
  const size_t n = static_cast<size_t>((held + inst.Env.Tail()) * SampleRate);
  Samples s(n);
  double phase = 0, phase2 = 0;
  const double ratio2 = std::pow(2.0, inst.Detune / 1200.0);
  OnePole lp;
  if (inst.Cutoff > 0) lp.SetCutoff(inst.Cutoff);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / SampleRate;
    float f = hz;
    if (inst.Vibrato > 0 && t > 0.15f) f *= std::pow(2.0f, inst.Vibrato * std::sin(2 * 3.14159265f * 5 * t) / 12);
    // The phase counts cycles and is summed sample by sample, so vibrato bends the pitch without a
    // jump in the wave.
    phase += f / SampleRate;
    float v = Oscillator(inst.Shape, phase, inst.Duty);
    if (inst.Detune != 0) {
      phase2 += f * ratio2 / SampleRate;
      v = 0.5f * (v + Oscillator(inst.Shape, phase2, inst.Duty));
    }
    if (inst.Cutoff > 0) v = lp.Low(v);
    s[i] = v * inst.Env.At(t, held) * inst.Volume;
  }
  return s;
}

void Loop::Notes(const Instrument& inst, const std::string& pattern, int stepsPerBeat) {
  std::vector<std::string> tokens;
  std::istringstream in(pattern);
  for (std::string t; in >> t;) tokens.push_back(t);
  if (tokens.empty()) return;
  const size_t step = _stepSamples(stepsPerBeat);
  const size_t steps = _buffer.size() / step;
  for (size_t i = 0; i < steps; ++i) {
    const std::string& tok = tokens[i % tokens.size()];
    if (tok == "-" || tok == ".") continue;
    // Counts the "-" steps that follow but stops at the loop's end, so a note is not held into the
    // start; its release may still wrap.
    size_t len = 1;
    while (i + len < steps && tokens[(i + len) % tokens.size()] == "-") ++len;
    // The last 8% is left to the release, so repeated notes stay apart: two steps of 5250 samples
    // last 0.476 s and are held for 0.438 s.
    const float held = static_cast<float>(len * step) / SampleRate * 0.92f;
    std::istringstream chord(tok);
    for (std::string note; std::getline(chord, note, '+');) {
      if (const float hz = NoteHz(note); hz > 0) Add(i * step, RenderNote(inst, hz, held), 1.0f);
    }
  }
}

void Loop::Drums(Drum kind, const std::string& pattern, int stepsPerBeat, float volume) {
  if (pattern.empty()) return;
  Samples hit;
  switch (kind) {
    case Drum::Kick:
      hit = Sweep(Wave::Sine, 160, 42, 0.3f, 0.12f, 1.0f);
      break;
    case Drum::Snare:
      hit = NoiseBurst(7, 9000, 2500, 0.22f, 0.06f, 1.2f);
      MixInto(hit, Sweep(Wave::Triangle, 240, 170, 0.12f, 0.04f, 0.6f));
      break;
    case Drum::Hat: {
      hit = NoiseBurst(11, 11000, 11000, 0.06f, 0.014f, 1.0f);
      OnePole lp;
      lp.SetCutoff(6000);
      for (float& v : hit) v = v - lp.Low(v);  // only the hiss
      break;
    }
    case Drum::Clap:
      // Three bursts start 220 samples apart, about 10 ms, and run together into one ragged clap.
      for (int k = 0; k < 3; ++k) MixInto(hit, NoiseBurst(13 + k, 6000, 1800, 0.18f, 0.04f, 0.8f), k * 220);
      break;
  }
  const size_t step = _stepSamples(stepsPerBeat);
  const size_t steps = _buffer.size() / step;
  for (size_t i = 0; i < steps; ++i) {
    const char c = pattern[i % pattern.size()];
    if (c == 'x')
      Add(i * step, hit, volume);
    else if (c == 'o')
      Add(i * step, hit, volume * 0.45f);
  }
}

void Loop::Echo(float seconds, float feedback, float wet) {
  // The remainder keeps d below n, so the unsigned i + n - d below cannot wrap under zero.
  const size_t n = _buffer.size(), d = static_cast<size_t>(seconds * SampleRate) % n;
  Samples echo(n, 0.0f);
  // Going round the loop several times lets the echo's tail settle into the start as it
  // would after the loop had been playing for a while.
  for (int pass = 0; pass < 6; ++pass)
    for (size_t i = 0; i < n; ++i) echo[i] = _buffer[(i + n - d) % n] + feedback * echo[(i + n - d) % n];
  for (size_t i = 0; i < n; ++i) _buffer[i] += wet * echo[i];
}

Samples Loop::Finish(float peak) const {
  Samples out(_buffer.size());
  float loudest = 0;
  for (float v : _buffer) loudest = std::max(loudest, std::abs(v));
  // The loudest sample becomes 1.4, and dividing by tanh(1.4), about 0.885, brings it to peak; one
  // half as loud ends at about 0.68 of peak. A silent loop takes 1 to avoid dividing by zero.
  const float k = loudest > 0 ? 1.4f / loudest : 1.0f;
  for (size_t i = 0; i < out.size(); ++i) out[i] = std::tanh(_buffer[i] * k) * (peak / std::tanh(1.4f));
  return out;
}
