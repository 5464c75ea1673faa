#pragma once
// Aiming the slingshot with a gamepad or the keyboard: the pull is an offset of the bird
// from the middle of the bands, never longer than the maximum pull. A stick tilted past its
// dead zone places the pull outright (full tilt: the maximum pull); let back to rest, it
// drops the pull it placed. The arrows and the d-pad move the pull at KeySpeed. The action
// button (A, Space or Enter) held and let go throws, as a pointer's release does.
//
// SlingShot owns one and asks it each frame while a bird waits; the rules here read no
// scene, so they are tested on their own.
#include "platform/core/Math.h"

class PadAim {
 public:
  // A resting stick reads a little off centre, and a thumb on it more: under this much of
  // its travel it counts as at rest.
  static constexpr float DeadZone = 0.25f;
  // How fast the arrows and the d-pad move the pull: a full pull of the game's 1.5 units in
  // a second, slow enough to stop where one means to.
  static constexpr float KeySpeed = 1.5f;  // world units per second

  // `offset` made no longer than `maxPull`, its direction kept.
  static Vec2 Clamp(Vec2 offset, float maxPull);
  // A stick's reading (device axes, y down) as a world direction (y up), zero inside the
  // dead zone.
  static Vec2 StickDirection(float x, float y);

  // One frame's aim: `stick` a StickDirection, `keys` the arrows' and d-pad's direction (each
  // component -1, 0 or 1), `seconds` the frame's time.
  void Move(Vec2 stick, Vec2 keys, float seconds, float maxPull);
  Vec2 Offset() const { return _offset; }
  void Reset(Vec2 offset = {}) {
    _offset = offset;
    _stickAimed = false;
  }

  // ---- what the devices say now (through the platform's Input)
  static Vec2 StickInput();
  static Vec2 KeysInput();
  // Any of the aiming inputs is off rest: the stick, an arrow or the d-pad.
  static bool Aiming();
  // The action button: the pad's A, Space or Enter.
  static bool ActionPressed();
  static bool ActionHeld();
  static bool ActionReleased();

 private:
  Vec2 _offset;
  bool _stickAimed = false;  // the stick placed the pull last frame
};
