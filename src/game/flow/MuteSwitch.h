#pragma once
// The sound switch on a button: a click turns the sound off or on through the audio utility,
// which keeps the choice across runs, and the button's image shows the state it is in,
// whoever changed it (the M key too).
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class MuteSwitch : public Behaviour {
 public:
  static constexpr const char* ClassName = "MuteSwitch";
  using Base = Behaviour;

  Sprite OnPicture;   // sound on
  Sprite OffPicture;  // muted

  // Bound to the button's click.
  void Toggle();

  void OnEnable() override { ShowState(); }
  void OnUpdate() override { ShowState(); }

  static void Describe(ClassBuilder<MuteSwitch>& c);

 private:
  void ShowState();
};
