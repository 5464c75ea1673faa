#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/core/ContentPath.h"
#include "platform/core/Log.h"

namespace {
constexpr int Channels = 32;  // sounds heard at once; more are dropped, not queued
}

struct AudioMixer::Impl {
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // by file; null for unreadable ones
  std::unordered_map<const AudioSource*, int> channels;
  std::string contentRoot;

  Mix_Chunk* Chunk(const AudioClip& clip) {
    if (auto it = chunks.find(clip.File); it != chunks.end()) return it->second;
    std::string p;
    Mix_Chunk* c = nullptr;
    if (!ContentPath::Resolve(contentRoot, clip.File, p)) Log::Error("AUDIO: [" + p + "] is outside the content folder");
    else if (!(c = Mix_LoadWAV(p.c_str()))) Log::Error("AUDIO: [" + p + "] cannot load the clip: " + Mix_GetError());
    chunks.emplace(clip.File, c);
    return c;
  }
  void Apply(const AudioSource& s, int channel) {
    Mix_Volume(channel, static_cast<int>(s.Volume() * AudioListener::Volume() * MIX_MAX_VOLUME + 0.5f));
  }
};

AudioMixer::AudioMixer() : _impl(std::make_unique<Impl>()) {
  if (Host* host = Host::CurrentOrNull()) _impl->contentRoot = host->Options().contentRoot;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(std::string("AUDIO: [SDL_mixer] no sound device (") + SDL_GetError() + "); the game plays silent");
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(Channels);
  _ready = true;
  AudioSource::SetOutput(this);
}

AudioMixer::~AudioMixer() {
  if (AudioSource::Output() == this) AudioSource::SetOutput(nullptr);
  if (!_ready) return;
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : _impl->chunks)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixer::Started(AudioSource& source) {
  Stopped(source);
  Mix_Chunk* chunk = _impl->Chunk(source.Clip);
  if (!chunk) return;
  const int channel = Mix_PlayChannel(-1, chunk, source.Loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: this one is not heard
  // A channel the mixer reused after its sound ended belongs to this source now.
  std::erase_if(_impl->channels, [channel](const auto& entry) { return entry.second == channel; });
  _impl->Apply(source, channel);
  _impl->channels[&source] = channel;
}

void AudioMixer::Stopped(AudioSource& source) {
  if (auto it = _impl->channels.find(&source); it != _impl->channels.end()) {
    Mix_HaltChannel(it->second);
    _impl->channels.erase(it);
  }
}

void AudioMixer::VolumeChanged(AudioSource& source) {
  if (auto it = _impl->channels.find(&source); it != _impl->channels.end()) _impl->Apply(source, it->second);
}

void AudioMixer::OnAfterUpdate() {
  // Sources that ended on the clock give their channel back.
  for (auto it = _impl->channels.begin(); it != _impl->channels.end();) {
    if (!it->first->IsPlaying()) {
      Mix_HaltChannel(it->second);
      it = _impl->channels.erase(it);
    } else {
      ++it;
    }
  }
}
