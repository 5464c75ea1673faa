#include "game/physics/PadAim.h"

#include "platform/input/Input.h"

Vec2 PadAim::Clamp(Vec2 offset, float maxPull) {
  const float reach = offset.Magnitude();
  if (reach <= maxPull) return offset;
  return offset * (maxPull / reach);
}

Vec2 PadAim::StickDirection(float x, float y) {
  const Vec2 v{x, -y};
  return v.Magnitude() < DeadZone ? Vec2{} : v;
}

void PadAim::Move(Vec2 stick, Vec2 keys, float seconds, float maxPull) {
  if (stick != Vec2{}) {
    _offset = Clamp(stick * maxPull, maxPull);
    _stickAimed = true;
    return;
  }
  // The stick snapped back: what it placed goes with it, so letting go of it cancels.
  if (_stickAimed) _offset = {};
  _stickAimed = false;
  _offset = Clamp(_offset + keys * (KeySpeed * seconds), maxPull);
}

Vec2 PadAim::StickInput() {
  return StickDirection(Input::PadAxisValue(PadAxis::LeftX), Input::PadAxisValue(PadAxis::LeftY));
}

Vec2 PadAim::KeysInput() {
  auto held = [](PlayKey key, PadButton button) { return Input::KeyHeld(key) || Input::PadButtonHeld(button) ? 1.0f : 0.0f; };
  return {held(PlayKey::Right, PadButton::DpadRight) - held(PlayKey::Left, PadButton::DpadLeft),
          held(PlayKey::Up, PadButton::DpadUp) - held(PlayKey::Down, PadButton::DpadDown)};
}

bool PadAim::Aiming() { return StickInput() != Vec2{} || KeysInput() != Vec2{}; }

bool PadAim::ActionPressed() {
  return Input::PadButtonPressed(PadButton::A) || Input::KeyPressed(PlayKey::Space) || Input::KeyPressed(PlayKey::Enter);
}

bool PadAim::ActionHeld() {
  return Input::PadButtonHeld(PadButton::A) || Input::KeyHeld(PlayKey::Space) || Input::KeyHeld(PlayKey::Enter);
}

bool PadAim::ActionReleased() {
  return Input::PadButtonReleased(PadButton::A) || Input::KeyReleased(PlayKey::Space) || Input::KeyReleased(PlayKey::Enter);
}
