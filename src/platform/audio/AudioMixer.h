#pragma once
// Makes audio sources audible through SDL2_mixer: a channel per playing source, its volume
// the source's times the listener's. Sources keep their own state; the mixer follows it,
// so a source that ends on the clock is halted here too.
//
// Add it in the window: host.AddSystem<AudioMixer>(); without a device it logs one line
// and the game plays silent.
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/core/Host.h"

class AudioMixer final : public HostSystem, public AudioOutput {
 public:
  AudioMixer();
  ~AudioMixer() override;
  bool Ready() const { return _ready; }

  void Started(AudioSource& source) override;
  void Stopped(AudioSource& source) override;
  void VolumeChanged(AudioSource& source) override;
  void OnAfterUpdate() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> _impl;
  bool _ready = false;
};
