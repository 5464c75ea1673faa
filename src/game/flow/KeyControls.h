#pragma once
// The keyboard's part in the screen flow. Escape is "back": it closes the tutorial, the
// first-start notice, the settings and the level's confirmation, leaves the level editor,
// resumes from the pause panel, pauses a level while its pause button is shown, and leaves a
// map for the start screen. M switches the sound off and on. While an
// advert covers the screen the keys leave the game under it alone.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"

class KeyControls : public Behaviour {
 public:
  static constexpr const char* ClassName = "KeyControls";
  using Base = Behaviour;

  Ref<SceneObject> Tutorial;  // the tutorial's object; Escape closes it while it is shown

  // What Escape does on the screen shown now; false when there is nothing to go back from.
  bool Back();
  // Raised by Back for the screens above the flow (the level editor), after the tutorial and
  // before the flow's own: a handler that goes back sets `done`, and the rest leave it be.
  static Event<bool&>& BackPressed() { return *_backPressed; }

  void OnUpdate() override;

  static void Describe(ClassBuilder<KeyControls>& c) {
    c.Field("Tutorial", &KeyControls::Tutorial);
  }

 private:
  static inline RunStatic<Event<bool&>> _backPressed{};
};
