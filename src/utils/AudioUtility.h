#pragma once
// The one place that plays sound: sound effects on pooled sound objects ("AudioPool", each
// with an audio source), music on its own source with a cross-fade, random picks that do
// not repeat the previous one, a random playlist, and muting everything at once. It makes
// itself on first use under "AutoSingletons", so music carries on across scenes. Sound
// effects are capped per frame and playing at once (EffectCap): one over the cap is not
// played, and a random one then takes no pick.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/RunStatic.h"
#include "utils/AutoSingleton.h"
#include "utils/EffectCap.h"

class ObjectPooler;

class AudioUtility : public AutoSingleton<AudioUtility> {
 public:
  static constexpr const char* ClassName = "AudioUtility";
  using Base = Behaviour;
  // Full music volume: where a cross-fade starts and ends, before the player's music volume.
  static constexpr float MusicVolume = 1.0f;
  static constexpr const char* AudioObjectName = "AudioPool";

  AudioUtility();

  // At the main camera's position, for the clip's length.
  void PlayClip(const AudioClip& clip, bool loop);
  void PlayClip(const AudioClip& clip, Vec3 position, bool loop);
  // At the main camera's position, for `duration` seconds.
  void PlayClip(const AudioClip& clip, float duration, bool loop);
  // A non-looping sound's object goes back to the pool after `duration` seconds of game
  // time, cutting off a longer clip; a looping one keeps playing and stays taken.
  void PlayClip(const AudioClip& clip, Vec3 position, float duration, bool loop);
  void PlayClipDelayed(const AudioClip& clip, float delay);
  // A random clip other than the one either form chose last.
  void PlayRandomClip(const std::vector<AudioClip>& clips);
  void PlayRandomClip(const std::vector<AudioClip>& clips, float duration);
  // Cross-fades `source` (null or destroyed: the music source) to `clip` (empty: fade out
  // and stop), on real time.
  void ChangeMusic(const AudioClip& clip, AudioSource* source = nullptr);
  // The same with a random clip other than the last music picked.
  void ChangeMusicRandom(const std::vector<AudioClip>& clips, AudioSource* source = nullptr);
  // A random playlist on `source`: a new clip whenever it stops by itself.
  void PlaySequential(const std::vector<AudioClip>& clips, AudioSource* source);

  static void Mute();
  // Full volume again, unless the player has switched the sound off.
  static void UnMute();

  // The player's sound switch, kept in the settings store across runs (a key of its own, apart
  // from the levels'). Off means silent, whatever else mutes and unmutes.
  static constexpr const char* MutedKey = "Audio.Muted";
  static bool IsMuted();
  static void SetMuted(bool muted);
  static void ToggleMute() { SetMuted(!IsMuted()); }

  // The player's music and effects volumes, 0 to 1, kept in the settings store in percent
  // (absent: full). The music's applies to the music source at once, a running cross-fade
  // included; the effects' to every sound started from then on. `keep` false only tries a
  // level (a slider on the move) without writing the store, until the next call.
  static constexpr const char* MusicVolumeKey = "Audio.MusicVolume";
  static constexpr const char* EffectsVolumeKey = "Audio.EffectsVolume";
  static float MusicLevel();
  static float EffectsLevel();
  static void SetMusicVolume(float level, bool keep = true);
  static void SetEffectsVolume(float level, bool keep = true);

  AudioSource* Music() const { return _music.Get(); }
  const EffectCap& SoundCap() const { return _sounds; }

  void OnCreate() override;

  static void Describe(ClassBuilder<AudioUtility>& c) { c.Requires<AudioSource>(); }

 private:
  // The taken sound object's source, or null (the reason already logged, or the cap reached).
  AudioSource* TakeSoundObject(Vec3 position, SceneObject*& go);
  void FreeAfter(SceneObject* go, float seconds);
  // `duration` null: the drawn clip's length.
  void PlayRandom(const std::vector<AudioClip>& clips, const float* duration);
  Routine CrossFade(AudioClip to, Ref<AudioSource> on);
  static Routine Playlist(std::vector<AudioClip> clips, Ref<AudioSource> source);

  static float StoredLevel(const char* key, float tried);
  static void StoreLevel(const char* key, float level, bool keep, RunStatic<float>& tried);

  // A level being tried, not yet stored; below 0: none.
  static inline RunStatic<float> _musicTried{-1.0f};
  static inline RunStatic<float> _effectsTried{-1.0f};
  EffectCap _sounds;
  Ref<AudioSource> _music;
  Ref<ObjectPooler> _reservedIn;   // the pool whose sound objects were made ahead
  AudioClip _lastPlayedClip;       // by either form of PlayRandomClip
  AudioClip _lastPlayedMusicClip;  // by ChangeMusicRandom
};
