#pragma once
// The keyboard's and the gamepad's part in the screen flow. Escape (the pad's B or Back) is
// "back": it closes the tutorial, the first-start notice, the settings and the level's
// confirmation, leaves the level editor, resumes from the pause panel, pauses a level while
// its pause button is shown, and leaves a map for the start screen. The pad's Start pauses
// and resumes. M switches the sound off and on. While a level is played the arrows and the
// pad aim (the interface's focus leaves them be), and the action button starts the play as
// a tap does. While an advert covers the screen the keys leave the game under it alone.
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
  // A level is being played, not paused: the keys and the pad are play's, not the focus's.
  static bool LevelInPlay();

  static void Describe(ClassBuilder<KeyControls>& c) {
    c.Field("Tutorial", &KeyControls::Tutorial);
  }

 private:
  void StartPressed();
  static inline RunStatic<Event<bool&>> _backPressed{};
};
