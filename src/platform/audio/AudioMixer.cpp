#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/core/Log.h"

namespace {
#ifdef __EMSCRIPTEN__
// In a browser the device stays open from the first mixer on, across the hosts of a replay
// shown in place: closing it closes the page's audio context, which a new one could only
// restart at the player's next tap, and SDL may still call the closed device's hook once.
constexpr bool KeepDeviceOpen = true;
#else
constexpr bool KeepDeviceOpen = false;
#endif
bool DeviceOpen = false;
}  // namespace

AudioMixer::AudioMixer() {
  if (!DeviceOpen && (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0)) {
    Log::Info(std::string("AUDIO: [SDL_mixer] no sound device (") + SDL_GetError() + "); the game plays silent");
    return;
  }
  DeviceOpen = true;
  int rate = 48000;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &_channels);
  Host* host = Host::CurrentOrNull();
  _mix = std::make_unique<AudioMix>(rate, host ? host->Options().contentRoot : std::string("content"));
  // The whole mix comes from our own bus; SDL_mixer's channels stay unused.
  Mix_HookMusic(
      [](void* self, Uint8* stream, int bytes) {
        auto* mixer = static_cast<AudioMixer*>(self);
        const int frames = bytes / static_cast<int>(sizeof(int16_t) * mixer->_channels);
        mixer->_mix->Render(reinterpret_cast<int16_t*>(stream), frames, mixer->_channels);
      },
      this);
  AudioSource::SetOutput(_mix.get());
}

AudioMixer::~AudioMixer() {
  if (!_mix) return;
  if (AudioSource::Output() == _mix.get()) AudioSource::SetOutput(nullptr);
  Mix_HookMusic(nullptr, nullptr);  // returns once the device's thread has left the hook
  if (KeepDeviceOpen) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  DeviceOpen = false;
}

void AudioMixer::OnAfterUpdate() {
  if (_mix) _mix->Sweep();
}
