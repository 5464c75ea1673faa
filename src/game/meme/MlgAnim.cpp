#include "game/meme/MlgAnim.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace {
// Taken off the clip's length so the effect ends just before its last frame repeats.
constexpr float EndMargin = 0.1f;

// The first animator below `o` on a switched-on branch. Own flags are read rather than the
// hierarchy's, which is still being brought up while this object is being switched on.
Animator* FindActiveAnimator(const SceneObject& o) {
  for (size_t i = 0; i < o.ChildCount(); ++i) {
    const SceneObject& child = *o.Child(i);
    if (!child.ActiveSelf()) continue;
    if (Animator* a = child.GetComponent<Animator>()) return a;
    if (Animator* a = FindActiveAnimator(child)) return a;
  }
  return nullptr;
}
}  // namespace

void MlgAnim::OnCreate() {
  Animator* a = GetComponent<Animator>();
  if (!a) a = FindActiveAnimator(Owner());
  _animator = a;
}

float MlgAnim::GetEffectTime() {
  if (!UseAnimationTime) return EffectTime;
  const Animator* a = _animator.Get();
  if (!a || a->Controller.empty()) {
    Log::Error("MLG: [" + LogName() + "] UseAnimationTime is set but there is no animator clip to time; EffectTime is used");
    return EffectTime;
  }
  return a->Controller.front().Duration() - EndMargin;
}

void MlgAnim::OnEnable() { Invoke("Destroy", GetEffectTime()); }

// A stale end must not cut the next showing short.
void MlgAnim::OnDisable() { CancelInvoke(); }

void MlgAnim::Destroy() { Owner().SetActive(false); }
