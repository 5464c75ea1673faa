// The five loops: the map's calm tune, two bouncy chip tunes for episode 1 and two
// dusky synth tunes for episode 2. Each is a whole number of bars whose beat is a whole
// number of samples, so the loop's length is exact. A song is data: its chords, how the
// bass and the harmony play them, a melody and a drum kit.
#include <sstream>
#include <vector>

#include "tools/soundgen/Clips.h"
#include "tools/soundgen/Sequencer.h"

namespace {
// Root and Notes are used apart: BassBar adds an octave number to Root, while HarmonyBar takes
// Notes with the octaves written in them. An arpeggio indexes three notes, so fewer would read
// past the list.
struct Chord {
  const char* Root;   // "C", "F#", "Bb"
  const char* Notes;  // three notes joined by '+', "C4+E4+G4"
};
enum class BassLine { Bounce, Drive, Halves };  // eighths over two octaves, eighths on one, two notes a bar
enum class Harmony { Arpeggio, Held };          // sixteenths up and down the chord, or the chord held a bar

// A pattern here is one bar of 16 sixteenths, repeated round the loop. One left empty keeps that
// drum silent, as Loop::Drums then returns at once.
struct Kit {
  const char* Kick = "";
  const char* Snare = "";
  const char* Hat = "";
  Drum Back = Drum::Snare;  // what plays the snare pattern
  float KickVolume = 0.7f, SnareVolume = 0.35f, HatVolume = 0.2f;
};

// Render needs at least one chord, since it takes the bar number modulo their count, and Beats
// must be a multiple of 4 for the last bar to be whole. The melodies have 8 tokens a bar, so 32
// beats take 64 of them and 48 take 96.
struct Song {
  int Bpm = 120, Beats = 32;
  std::vector<Chord> Chords;  // one a bar, repeated until the loop is full
  Instrument Bass;
  BassLine Line = BassLine::Bounce;
  int BassOctave = 2;
  Instrument Chords_;
  Harmony Style = Harmony::Arpeggio;
  Instrument Lead;
  const char* Melody = "";  // eighths
  Kit Drums;
  float EchoSeconds = 0, EchoFeedback = 0, EchoWet = 0;
  float Peak = 0.85f;
};

std::vector<std::string> Split(const std::string& chord) {
  std::vector<std::string> notes;
  std::istringstream in(chord);
  for (std::string n; std::getline(in, n, '+');) notes.push_back(n);
  return notes;
}

// Each line gives eight eighth-note tokens with a space at the end, so bars can be joined as they
// are. C at octave 2 bounces as "C2 C3" four times. The upper octave has to stay a single digit,
// since NoteHz reads no more than one.
std::string BassBar(const Chord& c, BassLine line, int octave) {
  const std::string low = std::string(c.Root) + std::to_string(octave);
  if (line == BassLine::Halves) return low + " - - - " + low + " - - - ";
  const std::string high = line == BassLine::Bounce ? std::string(c.Root) + std::to_string(octave + 1) : low;
  std::string bar;
  for (int i = 0; i < 4; ++i) bar += low + ' ' + high + ' ';
  return bar;
}

// A held bar is 8 tokens and an arpeggio 16, so the steps a beat that Render passes to Notes must
// match the style. C4+E4+G4 runs C4 E4 G4 E4, four times a bar.
std::string HarmonyBar(const Chord& c, Harmony style) {
  if (style == Harmony::Held) return std::string(c.Notes) + " - - - - - - - ";
  const std::vector<std::string> n = Split(c.Notes);
  std::string bar;
  for (int i = 0; i < 4; ++i) bar += n[0] + ' ' + n[1] + ' ' + n[2] + ' ' + n[1] + ' ';
  return bar;
}

Samples Render(const Song& song) {
  Loop l(song.Bpm, song.Beats);
  std::string bass, harmony;
  for (int bar = 0; bar < song.Beats / 4; ++bar) {
    // The chords start over when the bars outnumber them: with four chords, bar 5, counted from 0,
    // takes chord 1.
    const Chord& c = song.Chords[bar % song.Chords.size()];
    bass += BassBar(c, song.Line, song.BassOctave);
    harmony += HarmonyBar(c, song.Style);
  }
  l.Notes(song.Bass, bass, 2);
  l.Notes(song.Chords_, harmony, song.Style == Harmony::Arpeggio ? 4 : 2);
  l.Notes(song.Lead, song.Melody, 2);
  const Kit& k = song.Drums;
  l.Drums(Drum::Kick, k.Kick, 4, k.KickVolume);
  l.Drums(k.Back, k.Snare, 4, k.SnareVolume);
  l.Drums(Drum::Hat, k.Hat, 4, k.HatVolume);
  // The echo is made from what the buffer holds now, so it comes after the notes and drums; a part
  // added later would stay dry.
  if (song.EchoWet > 0) l.Echo(song.EchoSeconds, song.EchoFeedback, song.EchoWet);
  return l.Finish(song.Peak);
}

// The values follow Instrument's member order: shape, duty, envelope, volume, cutoff, vibrato,
// detune. Swapping two float members there would still compile and change these sounds.
const Instrument ChipLead{Wave::Square, 0.25f, {0.004f, 0.08f, 0.6f, 0.06f}, 0.22f, 5000, 0.15f, 0};
const Instrument ChipArp{Wave::Square, 0.125f, {0.002f, 0.05f, 0.3f, 0.03f}, 0.09f, 4000, 0, 0};
const Instrument ChipBass{Wave::Triangle, 0.5f, {0.003f, 0.06f, 0.8f, 0.04f}, 0.35f, 0, 0, 0};
// A detune of 14 cents puts the second voice at about 1.008 times the pitch, so at 440 Hz the two
// beat roughly 3.6 times a second.
const Instrument SynthPad{Wave::Saw, 0.5f, {0.2f, 0.4f, 0.7f, 0.4f}, 0.1f, 1200, 0, 14};
const Instrument SynthBass{Wave::Saw, 0.5f, {0.005f, 0.1f, 0.6f, 0.05f}, 0.3f, 600, 0, 0};
const Instrument SynthLead{Wave::Saw, 0.5f, {0.01f, 0.2f, 0.7f, 0.2f}, 0.2f, 2600, 0.2f, 7};
const Kit SynthKit{"x...x...x...x...", "....x.......x...", "..x...x...x...x.", Drum::Snare, 0.8f, 0.45f, 0.18f};

// A beat is 22050 * 60 / 126 = 10500 samples, so the 32 beats make 336000. The eight chords fill
// the eight bars exactly once.
Samples Ep1A() {
  Song s;
  s.Bpm = 126;
  s.Chords = {{"C", "C4+E4+G4"}, {"G", "G3+B3+D4"}, {"A", "A3+C4+E4"}, {"F", "F3+A3+C4"},
              {"C", "C4+E4+G4"}, {"G", "G3+B3+D4"}, {"F", "F3+A3+C4"}, {"G", "G3+B3+D4"}};
  s.Bass = ChipBass;
  s.Chords_ = ChipArp;
  s.Lead = ChipLead;
  s.Melody =
      "E5 - G5 - C6 - G5 E5  D5 - B4 - G4 - . D5  C5 - E5 - A5 - G5 E5  F5 - E5 - C5 - . .  "
      "E5 G5 C6 G5 E5 G5 C6 -  B5 - G5 - D5 - G5 -  A5 - F5 - C5 - F5 A5  G5 - - - D5 - B4 -";
  s.Drums = {"x...x...x...x...", "....x.......x..o", "x.o.x.o.x.o.x.oo"};
  return Render(s);
}

Samples Ep1B() {
  Song s;
  s.Bpm = 120;
  s.Chords = {{"G", "G3+B3+D4"}, {"E", "E3+G3+B3"}, {"C", "C4+E4+G4"}, {"D", "D4+F#4+A4"}};
  s.Bass = ChipBass;
  s.Chords_ = ChipArp;
  s.Lead = ChipLead;
  // s.Lead is a copy, so these changes leave ChipLead as it is for Ep1A.
  s.Lead.Shape = Wave::Triangle;
  s.Lead.Volume = 0.4f;
  s.Melody =
      "B4 D5 G5 - D5 B4 D5 -  E5 - G5 - E5 - B4 -  C5 E5 G5 - E5 C5 E5 -  D5 - F#5 - A5 - F#5 -  "
      "G5 - B5 - A5 G5 D5 -  E5 G5 B5 - G5 - E5 -  E5 - C5 - G4 - C5 E5  D5 - - - A4 - D5 -";
  s.Drums = {"x.......x.x.....", "....x.......x...", "..x...x...x...x.", Drum::Clap, 0.7f, 0.3f, 0.22f};
  // At 120 bpm a beat lasts 0.5 s, so 0.375 s is three sixteenths and the repeats keep to the
  // rhythm.
  s.EchoSeconds = 0.375f, s.EchoFeedback = 0.3f, s.EchoWet = 0.25f;
  return Render(s);
}

Samples Map() {
  Song s;
  s.Bpm = 105;
  s.Chords = {{"F", "F3+A3+C4"}, {"D", "D3+F3+A3"}, {"Bb", "Bb2+D3+F3"}, {"C", "C3+E3+G3"}};
  s.Bass = {Wave::Sine, 0.5f, {0.01f, 0.2f, 0.7f, 0.2f}, 0.4f, 0, 0, 0};
  s.Line = BassLine::Halves;
  s.Chords_ = {Wave::Saw, 0.5f, {0.4f, 0.5f, 0.6f, 0.6f}, 0.12f, 900, 0, 10};
  s.Style = Harmony::Held;
  s.Lead = {Wave::Triangle, 0.5f, {0.003f, 0.3f, 0.15f, 0.2f}, 0.45f, 0, 0, 0};
  s.Melody =
      "A4 - C5 - F5 - - -  E5 - D5 - A4 - - -  D5 - F5 - Bb5 - A5 -  G5 - - - E5 - - -  "
      "F5 - A5 - C6 - A5 -  F5 - E5 - D5 - - -  D5 - C5 - Bb4 - D5 -  C5 - - - - - . .";
  // The kick and snare patterns stay empty, which leaves the hat as the only drum.
  s.Drums.Hat = "..o...o...o...x.";
  s.Drums.HatVolume = 0.12f;
  s.EchoSeconds = 0.857f, s.EchoFeedback = 0.35f, s.EchoWet = 0.3f;
  s.Peak = 0.75f;
  return Render(s);
}

Samples Ep2A() {
  Song s;
  s.Bpm = 98;
  s.Chords = {{"A", "A3+C4+E4"}, {"F", "F3+A3+C4"}, {"C", "C4+E4+G4"}, {"G", "G3+B3+D4"}};
  s.Bass = SynthBass;
  s.Line = BassLine::Drive;
  // The root of the first chord becomes A1, which is 55 Hz.
  s.BassOctave = 1;
  s.Chords_ = SynthPad;
  s.Style = Harmony::Held;
  s.Lead = SynthLead;
  s.Melody =
      "E5 - - - A5 - G5 E5  F5 - - - C5 - - -  E5 - G5 - C6 - B5 G5  D5 - - - - - . .  "
      "A5 - C6 - B5 - A5 -  A5 - G5 - F5 - C5 -  E5 - G5 - E5 - C5 -  B4 - D5 - G5 - - -";
  s.Drums = {"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", Drum::Snare, 0.8f, 0.45f, 0.12f};
  s.EchoSeconds = 0.459f, s.EchoFeedback = 0.4f, s.EchoWet = 0.35f;
  return Render(s);
}

Samples Ep2B() {
  Song s;
  s.Bpm = 147;
  // 48 beats are 12 bars, so the four chords go round three times under one pass of the melody.
  s.Beats = 48;
  s.Chords = {{"E", "E3+G3+B3"}, {"C", "C3+E3+G3"}, {"G", "G3+B3+D4"}, {"D", "D3+F#3+A3"}};
  s.Bass = SynthBass;
  s.BassOctave = 1;
  s.Chords_ = SynthPad;
  s.Style = Harmony::Held;
  s.Lead = SynthLead;
  s.Melody =
      "E5 - B4 - E5 G5 F#5 E5  G5 - E5 - C5 - E5 -  D5 - B4 - G4 - B4 D5  F#5 - - - A5 - F#5 -  "
      "B5 - G5 - E5 - G5 B5  C6 - B5 - G5 - E5 -  D6 - B5 - G5 - B5 -  A5 - - - F#5 - D5 -  "
      "E6 - - - B5 - G5 -  E5 - G5 - C6 - - -  B5 - A5 - G5 - D5 -  F#5 - - - - - . .";
  s.Drums = SynthKit;
  s.EchoSeconds = 0.306f, s.EchoFeedback = 0.3f, s.EchoWet = 0.25f;
  return Render(s);
}
}  // namespace

void AddMusic(ClipList& out) {
  out.push_back({"music/map.ogg", "the start screen and the episode maps", true, Map});
  out.push_back({"music/ep1_a.ogg", "episode 1 levels", true, Ep1A});
  out.push_back({"music/ep1_b.ogg", "episode 1 levels", true, Ep1B});
  out.push_back({"music/ep2_a.ogg", "episode 2 levels", true, Ep2A});
  out.push_back({"music/ep2_b.ogg", "episode 2 levels", true, Ep2B});
}
