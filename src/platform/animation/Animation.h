#pragma once
// A clip player: clips addressed by name, each with its own state (time, length, enabled).
// Every frame the enabled clips advance on game time and their pose is applied; code that
// drives a clip itself keeps it disabled between frames and calls Sample.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

struct AnimationState {
  float Time = 0;
  float Length = 0;
  bool Enabled = false;
};

class Animation : public Behaviour {
 public:
  static constexpr const char* ClassName = "Animation";
  using Base = Behaviour;

  std::vector<AnimationClip> Clips;
  std::string PlayOnEnable;  // a clip to play whenever the object becomes active; empty for none

  // Starts the clip from time 0 (enabled); false, with an error line, for an unknown name.
  bool Play(std::string_view clipName);
  void Stop();
  // The state of a clip, or null for an unknown name.
  AnimationState* State(std::string_view clipName);
  bool IsPlaying() const;
  // Applies the pose of every enabled clip at its time.
  void Sample();

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  static void Describe(ClassBuilder<Animation>& c) {
    c.Field("Clips", &Animation::Clips).Field("PlayOnEnable", &Animation::PlayOnEnable);
  }

 private:
  std::vector<AnimationState> _states;  // one per clip, same order
};

// An animation controller's player: plays the first clip of its controller from the start
// whenever it becomes active, looping it if the clip loops. Effects ask it for clip lengths.
class Animator : public Behaviour {
 public:
  static constexpr const char* ClassName = "Animator";
  using Base = Behaviour;

  std::vector<AnimationClip> Controller;  // the controller's clips; the first is where it starts
  float Speed = 1;

  float Time() const { return _time; }
  void OnEnable() override { _time = 0; }
  void OnUpdate() override;
  static void Describe(ClassBuilder<Animator>& c) { c.Field("Controller", &Animator::Controller).Field("Speed", &Animator::Speed); }

 private:
  float _time = 0;
};

// A video clip of a known length. Our videos are flip-books: `Frames` pictures numbered from
// the one `File` names (frame_000.png, frame_001.png, ...), spread evenly over `Length`.
struct VideoClip {
  std::string File;
  float Length = 0;  // seconds
  int Frames = 1;
  // The picture of frame `index`: the last run of digits in the file's name counted up by it,
  // keeping its width. A name without digits is the only picture.
  std::string FrameFile(int index) const;
  static void Describe(RecordBuilder<VideoClip>& r) {
    r.Field("File", &VideoClip::File).Field("Length", &VideoClip::Length).Field("Frames", &VideoClip::Frames);
  }
};

// Plays a video clip: keeps its time on the game clock, and shows the frame due in the
// interface image of its own object (when it has one), so headless runs and the window see
// the same frames.
class VideoPlayer : public Behaviour {
 public:
  static constexpr const char* ClassName = "VideoPlayer";
  using Base = Behaviour;

  VideoClip Clip;
  bool PlayOnEnable = true;
  bool Loop = false;

  float Length() const { return Clip.Length; }
  float Time() const { return _time; }
  bool IsPlaying() const { return _playing; }
  // The frame due at the player's time, from 0 to Frames - 1.
  int Frame() const;
  void Play() { _playing = true; }
  void Stop() {
    _playing = false;
    _time = 0;
  }
  void OnEnable() override;
  void OnDisable() override { _playing = false; }
  void OnUpdate() override;
  static void Describe(ClassBuilder<VideoPlayer>& c) {
    c.Field("Clip", &VideoPlayer::Clip).Field("PlayOnEnable", &VideoPlayer::PlayOnEnable).Field("Loop", &VideoPlayer::Loop);
  }

 private:
  void ShowFrame();

  float _time = 0;
  bool _playing = false;
  int _shown = -1;  // the frame the image has
};

void RegisterAnimationClasses();
