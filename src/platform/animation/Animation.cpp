#include "platform/animation/Animation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

void Animation::OnCreate() { _states.assign(Clips.size(), {}); }

void Animation::OnEnable() {
  if (!PlayOnEnable.empty()) Play(PlayOnEnable);
}

AnimationState* Animation::State(std::string_view clipName) {
  // A changed number of clips resets every state, which stops what was playing and invalidates
  // pointers returned earlier.
  if (_states.size() != Clips.size()) _states.assign(Clips.size(), {});
  for (size_t i = 0; i < Clips.size(); ++i) {
    if (Clips[i].Name == clipName) {
      _states[i].Length = Clips[i].Duration();
      return &_states[i];
    }
  }
  return nullptr;
}

bool Animation::Play(std::string_view clipName) {
  // Looked up before anything is stopped, so an unknown name leaves the current clip running.
  AnimationState* s = State(clipName);
  if (!s) {
    Log::Error("ANIMATION: [" + Owner().Path() + "] no clip named '" + std::string(clipName) + "'");
    return false;
  }
  // Playing one clip stops the others, as a single-track player does.
  for (auto& other : _states) other.Enabled = false;
  s->Time = 0;
  s->Enabled = true;
  return true;
}

void Animation::Stop() {
  for (auto& s : _states) s.Enabled = false;
}

bool Animation::IsPlaying() const {
  for (const auto& s : _states)
    if (s.Enabled) return true;
  return false;
}

// Moves no time and skips disabled clips, so a caller that drives a clip must enable it first.
void Animation::Sample() {
  for (size_t i = 0; i < _states.size() && i < Clips.size(); ++i)
    if (_states[i].Enabled) Clips[i].Apply(Owner(), _states[i].Time);
}

void Animation::OnUpdate() {
  for (size_t i = 0; i < _states.size() && i < Clips.size(); ++i) {
    AnimationState& s = _states[i];
    if (!s.Enabled) continue;
    s.Time += Time::DeltaTime();
    float length = Clips[i].Duration();
    if (s.Time >= length) {
      if (Clips[i].Loop && length > 0) {
        // Keeps the overshoot so the loop stays in step: 2.3 seconds into a 2 second clip becomes
        // 0.3. A zero length must not get here, as fmod would give NaN.
        s.Time = std::fmod(s.Time, length);
      } else {
        // The last frame rarely lands on the end, so the final pose is applied exactly before the
        // clip stops.
        Clips[i].Apply(Owner(), length);
        s.Enabled = false;
        continue;
      }
    }
    Clips[i].Apply(Owner(), s.Time);
  }
}

void Animator::OnUpdate() {
  if (Controller.empty()) return;
  const AnimationClip& clip = Controller.front();
  _time += Time::DeltaTime() * Speed;
  float length = clip.Duration();
  float t = _time;
  // Only the local time is wrapped or held; _time itself keeps growing past the clip's length.
  if (length > 0 && t > length) t = clip.Loop ? std::fmod(t, length) : length;
  clip.Apply(Owner(), t);
}

std::string VideoClip::FrameFile(int index) const {
  const size_t dot = File.rfind('.');
  // A dot inside a folder name is no extension. Without a slash, npos + 1 wraps to 0 and any dot
  // counts.
  size_t end = dot == std::string::npos || dot < File.rfind('/') + 1 ? File.size() : dot;
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(File[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(File[begin - 1]))) --begin;
  if (begin == end) return File;
  const int first = std::stoi(File.substr(begin, end - begin));
  std::string number = std::to_string(first + index);
  // Zeros restore the width lost in the conversion: frame_009.png with index 3 gives 12, then 012,
  // so frame_012.png.
  if (number.size() < end - begin) number.insert(0, end - begin - number.size(), '0');
  return File.substr(0, begin) + number + File.substr(end);
}

int VideoPlayer::Frame() const {
  if (Clip.Frames <= 1 || Clip.Length <= 0) return 0;
  const int f = static_cast<int>(_time / Clip.Length * static_cast<float>(Clip.Frames));
  // At 0.5 of 2 seconds, 10 frames give frame 2. At the very end the division gives 10, which is
  // held to 9.
  return std::clamp(f, 0, Clip.Frames - 1);
}

void VideoPlayer::ShowFrame() {
  const int f = Frame();
  if (f == _shown) return;
  _shown = f;
  if (Image* image = GetComponent<Image>()) image->Sprite.File = Clip.FrameFile(f);
}

void VideoPlayer::OnEnable() {
  _time = 0;
  _playing = PlayOnEnable;
  // No frame has this number, so ShowFrame sets the picture even when the first one is due.
  _shown = -1;
  ShowFrame();
}

void VideoPlayer::OnUpdate() {
  if (!_playing) return;
  _time += Time::DeltaTime();
  if (_time >= Clip.Length) {
    if (Loop && Clip.Length > 0) {
      _time = std::fmod(_time, Clip.Length);
    } else {
      _time = Clip.Length;
      _playing = false;
    }
  }
  ShowFrame();
}

void RegisterAnimationClasses() {
  ClassRegistry::Of<Animation>();
  ClassRegistry::Of<Animator>();
  ClassRegistry::Of<VideoPlayer>();
}
