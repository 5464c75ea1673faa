#pragma once
// What the player hears, mixed in code: every playing sound summed under a fixed headroom,
// then a peak limiter, so that a collapse of many hits at once never clips the output; and at
// most a few copies of one clip at once, whoever plays them. The window's sound device pulls
// its buffers from one of these; headless, the mixdown (AudioMixdown.h) renders one to a file.
//
// Not thread-safe: the window's mixer guards it with a lock of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A clip decoded for mixing: mono samples in [-1, 1] at their own rate.
struct PcmClip {
  std::vector<float> Samples;
  int Rate = 0;
};

// Decodes a PCM WAV file (8, 16, 24 or 32-bit integers, any channels, mixed down to mono).
// False, with the reason in `error`, for anything else.
bool DecodeWav(const std::vector<uint8_t>& bytes, PcmClip& out, std::string& error);
// Decodes an Ogg Vorbis stream (any channels, mixed down to mono); false for anything else or a
// stream that breaks off before its first sample.
bool DecodeOgg(const std::vector<uint8_t>& bytes, PcmClip& out, std::string& error);
// Either, told by the file's first bytes.
bool DecodeClip(const std::vector<uint8_t>& bytes, PcmClip& out, std::string& error);

class MixBus {
 public:
  // Copies of one clip heard at once. Hits come in bursts (a falling tower starts the same
  // wood hit on several bricks within a few frames); copies that start that close together
  // only add loudness, not detail, and it was their sum that clipped. A new copy over the
  // limit is not heard, so no playing copy is cut off with a click.
  static constexpr int VoicesPerClip = 3;
  // Every sound is mixed at half its level (-6 dB): two loud sounds at once still fit, and
  // the limiter only works on real pile-ups.
  static constexpr float Headroom = 0.5f;
  // The limiter holds the output's peaks to this much of full scale.
  static constexpr float Ceiling = 0.9f;
  // Seconds for the limiter's gain to recover most of the way (1 - 1/e) after a peak.
  static constexpr float ReleaseSeconds = 0.1f;

  explicit MixBus(int rate);
  int Rate() const { return _rate; }

  // Starts a voice for `owner` (one voice an owner: a new start replaces its old one). False
  // when `clip` already has VoicesPerClip voices: this one is not heard.
  bool Start(const void* owner, std::shared_ptr<const PcmClip> clip, bool loop, float gain);
  void Stop(const void* owner);
  void SetGain(const void* owner, float gain);
  bool Playing(const void* owner) const;

  // Mixes the next `frames` sample frames into `out`, the same sample on each of `channels`.
  void Render(int16_t* out, int frames, int channels);

  // The most voices of one clip heard at once so far, and that clip.
  int MostCopies() const { return _mostCopies; }
  const PcmClip* MostCopiedClip() const { return _mostCopied; }

 private:
  struct Voice {
    const void* owner;
    std::shared_ptr<const PcmClip> clip;
    double at;  // position in the clip's samples
    bool loop;
    float gain;
  };
  int CopiesOf(const PcmClip* clip) const;

  int _rate;
  float _release;    // per-sample recovery of the limiter's gain
  float _gain = 1;   // the limiter's gain now
  std::vector<Voice> _voices;
  int _mostCopies = 0;
  const PcmClip* _mostCopied = nullptr;
};
