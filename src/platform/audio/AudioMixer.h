#pragma once
// Makes audio sources audible on the window's sound device (opened through SDL2_mixer): the
// device pulls its buffers from an AudioMix, so what is heard has the mix's headroom, limiter
// and copies per clip. Sources keep their own state; the mix follows it, so a source that
// ends on the clock leaves the mix too.
//
// Add it in the window: host.AddSystem<AudioMixer>(); without a device it logs one line
// and the game plays silent.
#include <memory>

#include "platform/audio/AudioMix.h"
#include "platform/core/Host.h"

class AudioMixer final : public HostSystem {
 public:
  AudioMixer();
  ~AudioMixer() override;
  bool Ready() const { return _mix != nullptr; }

  void OnAfterUpdate() override;

 private:
  std::unique_ptr<AudioMix> _mix;
  int _channels = 2;
};
