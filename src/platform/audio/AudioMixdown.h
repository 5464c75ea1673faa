#pragma once
// Headless, what a player would have heard: the sources mixed by the same bus as the window's
// device uses, rendered frame by frame on the host clock's real time, so a run with a seed and
// a script gives the same samples every time. Written as a 16-bit mono WAV file when the run
// ends (`--mixdown FILE.wav`), with one info line naming the most copies of one clip heard at
// once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioMix.h"
#include "platform/core/Host.h"

class AudioMixdown final : public HostSystem {
 public:
  static constexpr int Rate = 48000;  // as the window's device is opened

  explicit AudioMixdown(std::string file);
  ~AudioMixdown() override;

  void OnAfterUpdate() override;
  const std::vector<int16_t>& Samples() const { return _samples; }
  // False, with one error line, when the file cannot be written.
  bool Write() const;

 private:
  std::string _file;
  AudioMix _mix;
  std::vector<int16_t> _samples;
};
