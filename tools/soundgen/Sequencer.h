#pragma once
// A tiny sequencer for seamless loops: notes and drum hits are written into a buffer of
// exactly the loop's length, and whatever rings past the end wraps round to the start,
// so the last sample runs into the first as the music does everywhere else.
#include <string>

#include "tools/soundgen/Synth.h"

struct Instrument {
  Wave Shape = Wave::Square;
  float Duty = 0.5f;
  Envelope Env;
  float Volume = 0.3f;
  float Cutoff = 0;   // Hz of a low-pass on each note; 0 for none
  float Vibrato = 0;  // semitones of a 5 Hz wobble that sets in after 0.15 s
  float Detune = 0;   // cents of a second voice, for a thicker sound; 0 for none
};

enum class Drum { Kick, Snare, Hat, Clap };

// One note of `inst` held for `held` seconds, with its release after it.
Samples RenderNote(const Instrument& inst, float hz, float held);

// The frequency of a note name: "A4" is 440 Hz, "C#5", "Eb3"; 0 for anything else.
float NoteHz(const std::string& name);

class Loop {
 public:
  // `beats` of `bpm`; a beat must come to a whole number of samples (22050 * 60 / bpm).
  Loop(int bpm, int beats);
  size_t Length() const { return _buffer.size(); }

  // Tokens separated by spaces, one per step of 1/stepsPerBeat beat: a note name, or "-"
  // to hold the note before, or "." for silence. A chord is notes joined by '+'. The
  // pattern repeats until the loop is full.
  void Notes(const Instrument& inst, const std::string& pattern, int stepsPerBeat);
  // One character per step: 'x' hits, 'o' hits softly, anything else is silence.
  void Drums(Drum kind, const std::string& pattern, int stepsPerBeat, float volume);
  // A feedback echo that wraps round the loop like everything else.
  void Echo(float seconds, float feedback, float wet);
  // The loop scaled to `peak`, softly saturated so peaks never clip.
  Samples Finish(float peak) const;

 private:
  void Add(size_t at, const Samples& s, float gain);

  size_t _stepSamples(int stepsPerBeat) const { return _beatSamples / stepsPerBeat; }
  size_t _beatSamples;
  Samples _buffer;
};
