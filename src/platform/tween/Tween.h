#pragma once
// Tweens: move a scene object to a world position over a time along an easing curve, then
// call a method by name on a scene object, once. A host system: tweens advance in the
// frame's after-update step by the frame's scaled game time. A tween started before that
// step (in an update, a routine or between frames) takes its first step in the same frame,
// so code that restarts a tween every frame still sees it move; one started by a
// completion takes its first step in the next frame.
//
//   Tween::MoveTo(bird, waitPosition, 0.5f, "easeInOutExpo", &Owner(), "OnBirdAnimated");
//
// Starting a tween on an object that has one replaces it (the old completion never comes).
// A tween whose object is deactivated or destroyed stops without a word.
// Add it before the scene loads: host.AddSystem<Tween>().
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Host.h"
#include "platform/tween/Easing.h"

class Tween final : public HostSystem {
 public:
  // When no easing is named: a smooth start that slows down onto the target.
  static constexpr EaseType DefaultEase = EaseType::easeOutExpo;

  // The tweens of the running host, or null when it has none.
  static Tween* Find();

  // `easeType` is one of the 33 easing names; empty for the default; an unknown name is an
  // error line and the tween runs linearly. `onComplete` is sent as a message to
  // `onCompleteTarget` (the moved object when null) when the object arrives; a completion
  // target that is gone by then is skipped. A time of 0 or less arrives in the next
  // after-update step. Without a tween system, an error line and nothing moves.
  static void MoveTo(SceneObject* target, Vec3 position, float time, std::string_view easeType = {},
                     SceneObject* onCompleteTarget = nullptr, std::string_view onComplete = {});
  static bool IsTweening(const SceneObject* target);
  // Stops the object's tween where it is, with no completion.
  static void Stop(const SceneObject* target);
  // Room for `more` moves at once beyond those under way, so that starting them in play takes
  // no memory.
  static void Reserve(size_t more);

  size_t Count() const { return _tweens.size(); }
  void OnAfterUpdate() override;

 private:
  struct Entry {
    Ref<SceneObject> target;
    Vec3 from, to;
    double elapsed = 0;  // seconds of game time stepped so far
    float duration = 0;
    EaseType ease = DefaultEase;
    Ref<SceneObject> completeTarget;
    std::string completeMethod;
  };
  struct Completion {
    Ref<SceneObject> target;
    std::string method;
  };
  Entry* Of(const SceneObject* target);

  std::vector<Entry> _tweens;
  std::vector<Completion> _completions;  // reused from frame to frame
};
