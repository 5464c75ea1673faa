#include "game/flow/FadePanel.h"

#include <algorithm>

#include "platform/animation/Animation.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

void FadePanel::Describe(ClassBuilder<FadePanel>& c) {
  c.Requires<Animation>()
      .Field("HideAnimName", &FadePanel::HideAnimName)
      .Field("ShowAnimName", &FadePanel::ShowAnimName)
      .Method("SetActive", &FadePanel::SetActive);
}

void FadePanel::OnCreate() { _animation = Ref<Animation>(GetComponent<Animation>()); }

void FadePanel::SetActive(bool active) {
  SceneObject& panel = Owner();
  if (panel.ActiveSelf() == active) return;
  // A panel on its way out passes no more clicks to its buttons: the click that hides it was
  // answered, and a second one (Play again) would do its work a second time.
  if (View* view = panel.GetComponent<View>()) view->Interactable = active;
  _currentClip.clear();
  if (active) {
    panel.SetActive(true);
    _currentClip = ShowAnimName;
  } else {
    if (HideAnimName.empty()) {
      panel.SetActive(false);
      return;
    }
    _currentClip = HideAnimName;
  }
  if (_currentClip.empty()) return;

  Animation* animation = _animation.Get();
  AnimationState* clip = animation && animation->Play(_currentClip) ? animation->State(_currentClip) : nullptr;
  if (!clip) {
    // Play has said which clip is missing. A panel waiting for a hide clip that cannot run
    // would never go away, so it hides at once instead.
    _currentClip.clear();
    if (!active) panel.SetActive(false);
    return;
  }
  clip->Time = 0;
  // Only this component moves the clip: the player must not advance it on game time too.
  clip->Enabled = false;
}

void FadePanel::OnUpdate() {
  if (_currentClip.empty()) return;
  Animation* animation = _animation.Get();
  AnimationState* clip = animation ? animation->State(_currentClip) : nullptr;
  if (!clip) {
    _currentClip.clear();
    return;
  }
  clip->Time += std::min(Time::RealDeltaTime(), Time::MaxDeltaTime());
  clip->Enabled = true;
  animation->Sample();
  clip->Enabled = false;
  if (clip->Time >= clip->Length) {
    if (_currentClip == HideAnimName) Owner().SetActive(false);
    _currentClip.clear();
  }
}
