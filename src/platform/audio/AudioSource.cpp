#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Host.h"
#include "platform/core/Trace.h"

namespace {
double Now() {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetClock().RealTime() : 0.0;
}
}  // namespace

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_playing && *_output) (*_output)->VolumeChanged(*this);
}

void AudioSource::Play() {
  if (Clip.Empty()) {
    // Playing an empty clip also ends the sound already running.
    Stop();
    return;
  }
  _playing = true;
  _startedAt = Now();
  Trace::Event("sound", {{"clip", Clip.File}});
  if (*_output) (*_output)->Started(*this);
}

void AudioSource::Stop() {
  if (!_playing) return;
  _playing = false;
  if (*_output) (*_output)->Stopped(*this);
}

bool AudioSource::IsPlaying() const {
  // The flag stays set when a clip runs out; the clock comparison below is what ends it. A clip of
  // length 0 that does not loop is over at once.
  if (!_playing) return false;
  // The microsecond keeps frame times that add up to the length from rounding one frame over.
  return Loop || Now() - _startedAt + 1e-6 < Clip.GetLength();
}

float AudioSource::Time() const {
  if (!_playing) return 0;
  const float t = static_cast<float>(Now() - _startedAt);
  const float length = Clip.GetLength();
  // Five seconds into a 2-second clip this gives 1 when looping, and 2 when not.
  return Loop && length > 0 ? std::fmod(t, length) : std::min(t, length);
}

void AudioSource::OnEnable() {
  if (PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioListener::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (AudioOutput* out = AudioSource::Output()) {
    // Every playing source is heard at the new level.
    static std::vector<AudioSource*> sources;
    if (Host* host = Host::CurrentOrNull()) host->FindObjectsOfType(sources);
    for (AudioSource* s : sources)
      if (s->IsPlaying()) out->VolumeChanged(*s);
  }
}

void RegisterAudioClasses() { ClassRegistry::Of<AudioSource>(); }
