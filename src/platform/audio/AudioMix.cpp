#include "platform/audio/AudioMix.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/ContentPath.h"
#include "platform/core/LateContent.h"
#include "platform/core/Log.h"

AudioMix::AudioMix(int rate, std::string contentRoot) : _contentRoot(std::move(contentRoot)), _bus(rate) {}

std::shared_ptr<const PcmClip> AudioMix::Load(const AudioClip& clip) {
  if (auto it = _clips.find(clip.File); it != _clips.end()) return it->second;
  std::string p;
  std::shared_ptr<PcmClip> pcm;
  std::string error = "it is outside the content folder";
  if (ContentPath::Resolve(_contentRoot, clip.File, p)) {
    std::ifstream in(p, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    pcm = std::make_shared<PcmClip>();
    if (!in && bytes.empty() && LateContent::Pending(p)) return nullptr;  // not cached: asked again
    if (!in && bytes.empty()) error = "cannot read the file";
    else if (DecodeClip(bytes, *pcm, error)) error.clear();
    if (!error.empty()) pcm.reset();
  }
  if (!pcm) Log::Error("AUDIO: [" + p + "] cannot mix the clip: " + error + "; it is not heard");
  _clips.emplace(clip.File, pcm);
  return pcm;
}

void AudioMix::Started(AudioSource& source) {
  std::shared_ptr<const PcmClip> pcm = Load(source.Clip);
  std::lock_guard lock(_lock);
  if (!pcm && !_clips.contains(source.Clip.File)) {
    // Still on its way: heard from the frame it arrives, if the source still plays then.
    if (std::find(_waiting.begin(), _waiting.end(), &source) == _waiting.end()) _waiting.push_back(&source);
    return;
  }
  std::erase(_waiting, &source);
  if (_bus.Start(&source, std::move(pcm), source.Loop, source.Volume() * AudioListener::Volume()) &&
      std::find(_sources.begin(), _sources.end(), &source) == _sources.end())
    _sources.push_back(&source);
}

void AudioMix::Stopped(AudioSource& source) {
  std::lock_guard lock(_lock);
  std::erase(_waiting, &source);
  _bus.Stop(&source);
  std::erase(_sources, &source);
}

void AudioMix::VolumeChanged(AudioSource& source) {
  std::lock_guard lock(_lock);
  _bus.SetGain(&source, source.Volume() * AudioListener::Volume());
}

void AudioMix::Sweep() {
  // Sources whose clip was on its way start once it is there (Started takes the lock itself).
  std::vector<AudioSource*> waiting;
  {
    std::lock_guard lock(_lock);
    waiting.swap(_waiting);
  }
  for (AudioSource* s : waiting)
    if (s->IsPlaying()) Started(*s);
  std::lock_guard lock(_lock);
  std::erase_if(_sources, [this](AudioSource* s) {
    if (s->IsPlaying() && _bus.Playing(s)) return false;
    _bus.Stop(s);
    return true;
  });
}

void AudioMix::Render(int16_t* out, int frames, int channels) {
  std::lock_guard lock(_lock);
  _bus.Render(out, frames, channels);
}

int AudioMix::MostCopies(std::string& file) {
  std::lock_guard lock(_lock);
  file.clear();
  for (const auto& [name, pcm] : _clips)
    if (pcm && pcm.get() == _bus.MostCopiedClip()) file = name;
  return _bus.MostCopies();
}
