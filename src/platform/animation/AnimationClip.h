#pragma once
// Keyframed clips: each track moves one property of the clip's object (or of a child named by
// a relative path) along straight lines between its keys. Content writes a clip as
//   {"Name": "ShowPopup", "Length": 0.3, "Tracks": [
//     {"Target": "", "Property": "UIPositionY", "Keys": [[0, -400], [0.3, 0]]}]}
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

enum class AnimatedProperty { PositionX, PositionY, ScaleX, ScaleY, Scale, RotationZ, UIPositionX, UIPositionY, Alpha };
template <>
struct EnumNames<AnimatedProperty> {
  static constexpr const char* TypeName = "AnimatedProperty";
  static constexpr const char* Names[] = {"PositionX", "PositionY",   "ScaleX",      "ScaleY", "Scale",
                                          "RotationZ", "UIPositionX", "UIPositionY", "Alpha"};
};

struct AnimationTrack {
  std::string Target;  // relative path of the child it moves; empty for the clip's own object
  AnimatedProperty Property = AnimatedProperty::PositionX;
  std::vector<Vec2> Keys;  // [time in seconds, value], in time order
  // The value at `time`: the first key's before it, the last key's after the last.
  float Evaluate(float time) const;
  static void Describe(RecordBuilder<AnimationTrack>& r) {
    r.Field("Target", &AnimationTrack::Target).Field("Property", &AnimationTrack::Property).Field("Keys", &AnimationTrack::Keys);
  }
};

struct AnimationClip {
  std::string Name;
  float Length = 0;  // seconds; 0 means the time of the last key of any track
  bool Loop = false;
  std::vector<AnimationTrack> Tracks;
  float Duration() const;
  // Applies every track's value at `time` to `root` and its children.
  void Apply(SceneObject& root, float time) const;
  static void Describe(RecordBuilder<AnimationClip>& r) {
    r.Field("Name", &AnimationClip::Name)
        .Field("Length", &AnimationClip::Length)
        .Field("Loop", &AnimationClip::Loop)
        .Field("Tracks", &AnimationClip::Tracks);
  }
};
