// Sound effects and silly sound bites, each a few oscillators, sweeps and noise bursts.
#include <cmath>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Sequencer.h"

namespace {
// The parts mixed, scaled to `peak` and faded over the last `fadeOut` seconds.
Samples Layers(std::initializer_list<Samples> parts, float peak, float fadeOut) {
  Samples s;
  for (const Samples& p : parts) MixInto(s, p);
  Finish(s, peak, fadeOut);
  return s;
}

Samples Shot() {
  // A rubber band let go: a falling twang over a rush of air.
  return Layers({Sweep(Wave::Triangle, 520, 150, 0.38f, 0.12f, 0.7f), NoiseBurst(21, 7000, 700, 0.38f, 0.11f, 0.5f)},
                0.8f, 0.03f);
}

Samples Hitmarker() {
  // A dry, bright tick: short enough to stack when several targets go at once.
  return Layers(
      {Sweep(Wave::Square, 2700, 2300, 0.07f, 0.014f, 0.5f, 0.35f), NoiseBurst(22, 12000, 8000, 0.04f, 0.006f, 0.6f)},
      0.7f, 0.01f);
}

Samples Hit(int kind) {
  if (kind == 1)  // wood: a hollow knock
    return Layers({Sweep(Wave::Sine, 230, 110, 0.3f, 0.06f, 0.9f), NoiseBurst(31, 3000, 500, 0.25f, 0.04f, 0.6f)}, 0.8f,
                  0.02f);
  if (kind == 2)  // stone: a gritty crack
    return Layers(
        {NoiseBurst(32, 8000, 1200, 0.35f, 0.08f, 1.0f), Sweep(Wave::Square, 140, 70, 0.2f, 0.05f, 0.35f, 0.3f)}, 0.8f,
        0.02f);
  // glass: a high ring of partials that are no harmonic series
  auto ring = [](float hz) { return Sweep(Wave::Sine, hz, hz * 0.98f, 0.45f, 0.12f, 0.25f); };
  return Layers({ring(2310), ring(3170), ring(4150), ring(5320), NoiseBurst(33, 10000, 4000, 0.1f, 0.02f, 0.5f)}, 0.8f,
                0.02f);
}

// A thrown bird's cry: a squawk that rises and falls back, pitched by the kind of bird.
Samples Cry(float hz, float seconds) {
  Samples up = Sweep(Wave::Square, hz, hz * 1.8f, seconds * 0.45f, seconds * 0.4f, 0.45f, 0.3f);
  Samples down = Sweep(Wave::Square, hz * 1.8f, hz * 1.1f, seconds * 0.55f, seconds * 0.3f, 0.4f, 0.3f);
  Samples s;
  MixInto(s, up);
  MixInto(s, down, up.size());
  MixInto(s, Sweep(Wave::Triangle, hz * 0.5f, hz * 0.9f, seconds, seconds * 0.5f, 0.3f));
  Finish(s, 0.6f, 0.03f);
  return s;
}

// A short melody of (note, beats) at `bpm`, notes not wrapping: for the sound bites.
Samples Phrase(const Instrument& inst, std::initializer_list<std::pair<const char*, float>> notes, float bpm) {
  Samples s;
  size_t at = 0;
  for (auto [name, beats] : notes) {
    const float seconds = beats * 60.0f / bpm;
    if (const float hz = NoteHz(name); hz > 0) MixInto(s, RenderNote(inst, hz, seconds * 0.9f), at);
    at += static_cast<size_t>(seconds * SampleRate);
  }
  return s;
}

Samples SadHorn() {
  // Four falling notes, the last one wobbling: the sound of a plan gone wrong.
  Instrument brass{Wave::Saw, 0.5f, {0.03f, 0.1f, 0.8f, 0.12f}, 0.5f, 1400, 0, 8};
  Samples s = Phrase(brass, {{"G3", 1}, {"F#3", 1}, {"F3", 1}}, 130);
  Instrument last = brass;
  last.Vibrato = 0.5f;
  MixInto(s, RenderNote(last, NoteHz("E3"), 1.2f), s.size());
  Finish(s, 0.8f, 0.1f);
  return s;
}

Samples Boing() {
  // A spring: the pitch bounces up and settles while the sound dies away.
  const size_t n = static_cast<size_t>(0.7f * SampleRate);
  Samples s(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / SampleRate;
    const float hz = 260 + 240 * std::exp(-t * 3) * std::sin(2 * 3.14159265f * 9 * t) + 200 * t;
    phase += hz / SampleRate;
    s[i] = Oscillator(Wave::Sine, phase) * std::exp(-t * 4.5f) * std::min(1.0f, t / 0.003f);
  }
  Finish(s, 0.8f, 0.05f);
  return s;
}

Samples PartyHorn() {
  // A party horn's stutter: two short blasts and a long one, a bright major chord.
  Instrument horn{Wave::Saw, 0.5f, {0.01f, 0.05f, 0.9f, 0.05f}, 0.35f, 3500, 0.25f, 12};
  Samples s;
  size_t at = 0;
  for (float len : {0.12f, 0.12f, 0.55f}) {
    for (const char* n : {"A4", "C#5", "E5"}) MixInto(s, RenderNote(horn, NoteHz(n), len), at);
    at += static_cast<size_t>((len + 0.07f) * SampleRate);
  }
  Finish(s, 0.8f, 0.05f);
  return s;
}

Samples Wow() {
  // A buzzing voice that opens and closes its mouth: a low saw through a sweeping low-pass.
  const size_t n = static_cast<size_t>(0.9f * SampleRate);
  Samples s(n);
  OnePole lp1, lp2;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / SampleRate, u = t / 0.9f;
    const float hz = 150 - 40 * u;
    phase += hz / SampleRate;
    const float cutoff = 300 + 2600 * std::sin(3.14159265f * std::min(1.0f, u * 1.3f));
    lp1.SetCutoff(cutoff);
    lp2.SetCutoff(cutoff);
    const float env = std::min(1.0f, t / 0.05f) * std::min(1.0f, (0.9f - t) / 0.15f);
    s[i] = lp2.Low(lp1.Low(Oscillator(Wave::Saw, phase))) * env;
  }
  Finish(s, 0.8f, 0.02f);
  return s;
}

Samples Explosion() {
  return Layers({NoiseBurst(41, 6000, 150, 1.4f, 0.35f, 1.0f), Sweep(Wave::Sine, 95, 28, 1.1f, 0.3f, 0.9f),
                 NoiseBurst(42, 12000, 3000, 0.1f, 0.02f, 0.6f)},
                0.9f, 0.2f);
}

Samples Pop() { return Layers({Sweep(Wave::Sine, 380, 1300, 0.09f, 0.03f, 0.9f)}, 0.7f, 0.01f); }

Samples Locked() {
  // A dull "uh-uh": two low, buzzy blips, the second lower.
  Samples s;
  MixInto(s, Sweep(Wave::Square, 210, 200, 0.09f, 0.05f, 0.6f, 0.3f));
  MixInto(s, Sweep(Wave::Square, 165, 155, 0.12f, 0.06f, 0.6f, 0.3f), static_cast<size_t>(0.13f * SampleRate));
  Finish(s, 0.6f, 0.02f);
  return s;
}

Samples Click() {
  return Layers(
      {Sweep(Wave::Square, 1800, 1500, 0.035f, 0.008f, 0.4f, 0.4f), NoiseBurst(51, 9000, 9000, 0.02f, 0.004f, 0.4f)},
      0.6f, 0.005f);
}
}  // namespace

void AddSounds(ClipList& out) {
  out.push_back({"sounds/shot.wav", "a bird leaves the slingshot", false, Shot});
  out.push_back({"sounds/hitmarker.wav", "every destroyed brick or pig", false, Hitmarker});
  out.push_back({"sounds/hit_1.wav", "a body hits wood", false, [] { return Hit(1); }});
  out.push_back({"sounds/hit_2.wav", "a body hits stone", false, [] { return Hit(2); }});
  out.push_back({"sounds/hit_3.wav", "a body hits glass", false, [] { return Hit(3); }});
  out.push_back({"sounds/bite_1.wav", "sound bite: a sad falling horn", false, SadHorn});
  out.push_back({"sounds/bite_2.wav", "sound bite: a spring's boing", false, Boing});
  out.push_back({"sounds/bite_3.wav", "sound bite: a party horn's stutter", false, PartyHorn});
  out.push_back({"sounds/bite_4.wav", "sound bite: a buzzing wow", false, Wow});
  out.push_back({"sounds/explosion.wav", "a blast (bomb bird, exploding brick)", false, Explosion});
  out.push_back({"sounds/pop.wav", "a cluster split, a caption popping up", false, Pop});
  out.push_back({"sounds/click.wav", "interface buttons", false, Click});
  out.push_back({"sounds/locked.wav", "a click on a locked level", false, Locked});
  out.push_back({"sounds/cry_mtndew.wav", "the plain bird is thrown", false, [] { return Cry(620, 0.42f); }});
  out.push_back({"sounds/cry_sanic.wav", "the speed-up bird is thrown", false, [] { return Cry(900, 0.3f); }});
  out.push_back({"sounds/cry_nuke.wav", "the bomb bird is thrown", false, [] { return Cry(330, 0.55f); }});
  out.push_back({"sounds/cry_doritos.wav", "the cluster bird is thrown", false, [] { return Cry(760, 0.36f); }});
}
