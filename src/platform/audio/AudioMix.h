#pragma once
// The sources as a mix: an audio output that gives each playing source a voice of a MixBus,
// at the source's volume times the listener's, with clips decoded once per file. The window's
// mixer renders it on the sound device's thread and the mixdown on the main thread; either
// way the same bus, with its headroom, limiter and copies per clip, makes the sound.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/MixBus.h"

class AudioMix final : public AudioOutput {
 public:
  AudioMix(int rate, std::string contentRoot);

  void Started(AudioSource& source) override;
  void Stopped(AudioSource& source) override;
  void VolumeChanged(AudioSource& source) override;
  // Main thread, once a frame: sources that ended on the clock leave the mix, and those that
  // waited for their clip to arrive join it.
  void Sweep();
  // Any thread.
  void Render(int16_t* out, int frames, int channels);
  // The most copies of one clip heard at once so far, and its file.
  int MostCopies(std::string& file);

 private:
  std::shared_ptr<const PcmClip> Load(const AudioClip& clip);

  std::string _contentRoot;
  std::unordered_map<std::string, std::shared_ptr<const PcmClip>> _clips;  // null: unreadable
  std::vector<AudioSource*> _sources;                                     // in the mix
  std::vector<AudioSource*> _waiting;  // started while their clip was still on its way
  std::mutex _lock;  // the bus, between the main thread and the device's
  MixBus _bus;
};
