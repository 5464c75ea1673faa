#include "utils/AudioUtility.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "utils/AppRuntime.h"
#include "utils/ObjectPooler.h"
#include "utils/RandomPick.h"

namespace {
// The playlist looks whether its source has stopped this often, in seconds of game time.
constexpr float PlaylistPoll = 0.1f;
// Sound effects: a hit marker's sound with every target destroyed, knocks, blasts, bites.
// Over every attempt the level validator makes on the 50 levels (bench_effects
// --real-levels), at most 42 were playing at once and 23 started in one frame; the caps leave
// twice as many at once and half as much again per frame. The mix lets no more than three
// copies of a clip be heard at once anyway (MixBus), so sounds past the cap would only be
// objects kept busy.
constexpr int SoundsPerFrame = 32;
constexpr int SoundsAtOnce = 96;
// Room for a clip's file name on each sound object, so that giving it a clip in play copies
// the name in place: ours are "sounds/" and under 30 characters.
constexpr size_t ClipNameRoom = 64;

Vec3 ListenerPosition() {
  if (const Camera* cam = Camera::Main()) return cam->Owner().Position();
  Log::Error("AUDIO: [AudioUtility] there is no main camera to place the sound at; it plays at the origin");
  return {};
}

bool CheckList(const std::vector<AudioClip>& clips, const char* what) {
  if (!clips.empty()) return true;
  Log::Error(std::string("AUDIO: [AudioUtility.") + what + "] the list of clips is empty; nothing plays");
  return false;
}
}  // namespace

AudioUtility::AudioUtility() : _sounds("sound", SoundsPerFrame, SoundsAtOnce) {
  _lastPlayedClip.File.reserve(ClipNameRoom);  // a pick copies its name in place
}

void AudioUtility::OnCreate() {
  _music = GetComponent<AudioSource>();
  if (AudioSource* m = _music.Get()) m->Loop = true;
  // The switch the player left off last time holds from the first sound on.
  if (IsMuted()) Mute();
}

AudioSource* AudioUtility::TakeSoundObject(Vec3 position, SceneObject*& go) {
  go = nullptr;
  ObjectPooler* pool = ObjectPooler::Instance();
  if (!pool) {
    Log::Error("AUDIO: [AudioUtility] the scene has no object pool for \"AudioPool\" sound objects; the sound is skipped");
    return nullptr;
  }
  if (_reservedIn.Get() != pool) {
    // Objects for as many sounds as may play at once, made at the pool's first sound: later
    // sounds take none new and copy no clip name anew, however many a level sets off.
    for (const Ref<SceneObject>& copy : pool->Reserve(AudioObjectName, SoundsAtOnce))
      if (SceneObject* o = copy.Get())
        if (auto* source = o->GetComponent<AudioSource>()) source->Clip.File.reserve(ClipNameRoom);
    _reservedIn = Ref<ObjectPooler>(pool);
    AppRuntime::ReserveInvokes(SoundsAtOnce);  // each sound's object is given back by one
  }
  if (!_sounds.Admit([pool] { return pool->CountInUse(AudioObjectName); })) return nullptr;
  pool->Instantiate(AudioObjectName, position, go);
  if (!go) return nullptr;  // the pool said why
  auto* source = go->GetComponent<AudioSource>();
  if (!source) {
    Log::Error("AUDIO: [" + go->Path() + "] a sound object without an AudioSource; the sound is skipped");
    go->SetActive(false);
  }
  return source;
}

void AudioUtility::FreeAfter(SceneObject* go, float seconds) {
  // A Ref instead of the raw pointer, because the object may be destroyed before the timer fires.
  Ref<SceneObject> object = go;
  AppRuntime::Invoke([object] {
    if (SceneObject* o = object.Get()) o->SetActive(false);
  }, seconds);
}

void AudioUtility::PlayClip(const AudioClip& clip, bool loop) { PlayClip(clip, ListenerPosition(), clip.GetLength(), loop); }

void AudioUtility::PlayClip(const AudioClip& clip, Vec3 position, bool loop) {
  PlayClip(clip, position, clip.GetLength(), loop);
}

void AudioUtility::PlayClip(const AudioClip& clip, float duration, bool loop) {
  PlayClip(clip, ListenerPosition(), duration, loop);
}

void AudioUtility::PlayClip(const AudioClip& clip, Vec3 position, float duration, bool loop) {
  SceneObject* go = nullptr;
  AudioSource* source = TakeSoundObject(position, go);
  if (!source) return;
  source->Clip = clip;
  source->Loop = loop;
  source->SetVolume(EffectsLevel());
  source->Play();
  if (!loop) FreeAfter(go, duration);
}

void AudioUtility::PlayClipDelayed(const AudioClip& clip, float delay) {
  Ref<AudioUtility> self = this;
  AppRuntime::Invoke([self, clip] {
    // The listener's position is read now, when the delay is over, not when the sound was
    // requested.
    if (AudioUtility* u = self.Get()) u->PlayClip(clip, false);
  }, delay);
}

void AudioUtility::PlayRandomClip(const std::vector<AudioClip>& clips) { PlayRandom(clips, nullptr); }

void AudioUtility::PlayRandomClip(const std::vector<AudioClip>& clips, float duration) { PlayRandom(clips, &duration); }

void AudioUtility::PlayRandom(const std::vector<AudioClip>& clips, const float* duration) {
  if (!CheckList(clips, "PlayRandomClip")) return;
  // The object is taken before the draw.
  SceneObject* go = nullptr;
  AudioSource* source = TakeSoundObject(ListenerPosition(), go);
  if (!source) return;
  _lastPlayedClip = RandomPick::OtherThan(clips, _lastPlayedClip);
  source->Clip = _lastPlayedClip;
  source->Loop = false;
  source->SetVolume(EffectsLevel());
  source->Play();
  FreeAfter(go, duration ? *duration : _lastPlayedClip.GetLength());
}

void AudioUtility::ChangeMusic(const AudioClip& clip, AudioSource* source) {
  // A running fade is left alone: two fades on one source both step it until they end.
  StartRoutine(CrossFade(clip, source && !source->IsDestroyed() ? Ref<AudioSource>(source) : Ref<AudioSource>()));
}

void AudioUtility::ChangeMusicRandom(const std::vector<AudioClip>& clips, AudioSource* source) {
  if (!CheckList(clips, "ChangeMusicRandom")) return;
  _lastPlayedMusicClip = RandomPick::OtherThan(clips, _lastPlayedMusicClip);
  ChangeMusic(_lastPlayedMusicClip, source);
}

void AudioUtility::PlaySequential(const std::vector<AudioClip>& clips, AudioSource* source) {
  if (!source) {
    Log::Error("AUDIO: [AudioUtility.PlaySequential] no audio source to play the list on");
    return;
  }
  if (!CheckList(clips, "PlaySequential")) return;
  StartRoutine(Playlist(clips, source));
}

Routine AudioUtility::CrossFade(AudioClip to, Ref<AudioSource> on) {
  Ref<AudioSource> target = on.Get() ? on : _music;
  // The player's level is read at every step, so a slider moved during a fade is heard.
  float level = MusicVolume * MusicLevel();
  if (target.Get() && !target.Get()->Clip.Empty()) {
    // The last volume set is the last positive level, not 0.
    while (level > 0) {
      if (!target.Get()) co_return;
      target.Get()->SetVolume(level);
      level -= Time::RealDeltaTime();
      co_await NextFrame{};
    }
  }
  AudioSource* source = target.Get();
  if (!source) co_return;
  // A new clip starts from its beginning, as assigning a clip to a playing source would.
  source->Stop();
  source->Clip = to;
  if (to.Empty()) co_return;
  level = 0;
  if (!source->IsPlaying()) source->Play();
  while (level < MusicVolume * MusicLevel()) {
    if (!target.Get()) co_return;
    target.Get()->SetVolume(level);
    level += Time::RealDeltaTime();
    co_await NextFrame{};
  }
  if (AudioSource* s = target.Get()) s->SetVolume(MusicVolume * MusicLevel());
}

Routine AudioUtility::Playlist(std::vector<AudioClip> clips, Ref<AudioSource> source) {
  AudioClip last;
  for (;;) {
    AudioSource* s = source.Get();
    // A source that is destroyed or inactive ends the playlist for good; activating it again does
    // not resume the list, which takes a new PlaySequential call.
    if (!s || !s->Owner().ActiveInHierarchy()) co_return;
    if (!s->IsPlaying()) {
      // The last pick is local to this playlist, so effects and other music changes do not
      // influence it.
      last = RandomPick::OtherThan(clips, last);
      s->Clip = last;
      s->Play();
    }
    // A clip that ends just after a check is followed by silence until the next one, about 0.1 s
    // of game time.
    co_await WaitForSeconds{PlaylistPoll};
  }
}

void AudioUtility::Mute() { AudioListener::SetVolume(0); }

void AudioUtility::UnMute() { AudioListener::SetVolume(IsMuted() ? 0.0f : 1.0f); }

bool AudioUtility::IsMuted() {
  const SettingsStore* store = SettingsStore::Instance();
  // Without a settings store the sound counts as switched on.
  return store && store->GetInt(MutedKey, 0) != 0;
}

void AudioUtility::SetMuted(bool muted) {
  if (SettingsStore* store = SettingsStore::Instance()) store->SetInt(MutedKey, muted ? 1 : 0);
  // Applied even when there is no store; the choice is then heard at once but not remembered.
  AudioListener::SetVolume(muted ? 0.0f : 1.0f);
}

float AudioUtility::StoredLevel(const char* key, float tried) {
  if (tried >= 0) return tried;
  const SettingsStore* store = SettingsStore::Instance();
  const int percent = store ? store->GetInt(key, 100) : 100;
  return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

void AudioUtility::StoreLevel(const char* key, float level, bool keep, RunStatic<float>& tried) {
  level = std::clamp(level, 0.0f, 1.0f);
  if (!keep) {
    tried = level;
    return;
  }
  tried = -1.0f;
  // Whole percent: the store keeps integers, and a level read back is the one shown.
  const int percent = static_cast<int>(std::lround(level * 100));
  SettingsStore* store = SettingsStore::Instance();
  if (store && store->GetInt(key, 100) != percent) store->SetInt(key, percent);
}

float AudioUtility::MusicLevel() { return StoredLevel(MusicVolumeKey, *_musicTried); }

float AudioUtility::EffectsLevel() { return StoredLevel(EffectsVolumeKey, *_effectsTried); }

void AudioUtility::SetMusicVolume(float level, bool keep) {
  StoreLevel(MusicVolumeKey, level, keep, _musicTried);
  // The music playing now follows; a running cross-fade reads the level itself.
  if (AudioUtility* u = Instance(); u && u->_music.Get() && u->_music.Get()->IsPlaying())
    u->_music.Get()->SetVolume(MusicVolume * MusicLevel());
}

void AudioUtility::SetEffectsVolume(float level, bool keep) { StoreLevel(EffectsVolumeKey, level, keep, _effectsTried); }
