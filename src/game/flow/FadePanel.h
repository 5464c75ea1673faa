#pragma once
// Shows and hides an interface panel with a clip: showing activates it and plays the show
// clip, hiding plays the hide clip and deactivates it when the clip ends. The clip is driven
// here on real frame time, so panels animate the same whatever the game's time does. While
// it hides, the panel's view passes no clicks to its buttons.
#include <string>

#include "platform/core/Component.h"

class Animation;

class FadePanel : public Behaviour {
 public:
  static constexpr const char* ClassName = "FadePanel";
  using Base = Behaviour;

  std::string HideAnimName = "HidePopup";  // empty: hide at once
  std::string ShowAnimName = "ShowPopup";  // empty: show without a clip

  // Shows (true) or hides (false); asking for the state the panel's own flag already has does
  // nothing, so showing a panel that is still playing its hide clip lets it end hidden.
  void SetActive(bool active);
  // The clip this panel is playing; empty when none.
  const std::string& CurrentClip() const { return _currentClip; }

  void OnCreate() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<FadePanel>& c);

 private:
  Ref<Animation> _animation;
  std::string _currentClip;
};
