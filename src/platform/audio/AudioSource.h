#pragma once
// A sound player on a scene object: a clip, a volume, a loop flag, play and stop, and a
// playing flag. Its state runs on the host clock's real time, with or without a sound
// device, so headless runs see the same sources playing and stopping as the window does;
// a device, when there is one, only makes it audible. Starting a clip is traced as a
// "sound" event with its "clip". Deactivating the object stops the sound.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"

class AudioSource;

// Where playing sources are heard: the mixer, when the window opened a sound device.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Started(AudioSource& source) = 0;
  virtual void Stopped(AudioSource& source) = 0;
  // The source, its volume or the listener's volume changed.
  virtual void VolumeChanged(AudioSource& source) = 0;
};

class AudioSource : public Behaviour {
 public:
  static constexpr const char* ClassName = "AudioSource";
  using Base = Behaviour;

  AudioClip Clip;
  bool Loop = false;
  bool PlayOnAwake = false;

  float Volume() const { return _volume; }
  void SetVolume(float volume);  // clamped to [0, 1]
  // Starts the clip from its beginning (again, if it was playing). No clip: nothing plays.
  void Play();
  void Stop();
  // Playing, and not yet at the end of a clip that does not loop.
  bool IsPlaying() const;
  // Seconds since the clip started, on the real clock.
  float Time() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The device the sources play on; null when there is none.
  static void SetOutput(AudioOutput* output) { _output = output; }
  static AudioOutput* Output() { return *_output; }

  static void Describe(ClassBuilder<AudioSource>& c) {
    c.Field("Clip", &AudioSource::Clip)
        .Field("Volume", &AudioSource::_volume)
        .Field("Loop", &AudioSource::Loop)
        .Field("PlayOnAwake", &AudioSource::PlayOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
  }

 private:
  static inline RunStatic<AudioOutput*> _output{nullptr};
  float _volume = 1;
  bool _playing = false;
  double _startedAt = 0;  // real time, seconds
};

// The one listener: its volume scales every source (0 mutes everything).
class AudioListener {
 public:
  static float Volume() { return *_volume; }
  static void SetVolume(float volume);

 private:
  static inline RunStatic<float> _volume{1.0f};
};

// Registers the audio components so that content can name them.
void RegisterAudioClasses();
