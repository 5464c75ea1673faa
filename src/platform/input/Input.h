#pragma once
// Pointer, touch, gamepad and key input, a host system. Devices (the window) and scripts queue raw events
// at any time; at the start of each frame OnInput turns the queued events into that frame's
// state, which stays fixed for the rest of the frame. Screen positions are pixels with the
// origin at the top left.
//
// Game code asks through the static functions, which give neutral answers (nothing pressed,
// no touches) when the host has no input system:
//
//   if (Input::PointerPressed()) { Vec3 p = Input::ScreenToWorld(Input::PointerPosition()); }
//
// Add it before the scene loads: host.AddSystem<Input>().
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int FingerId = 0;
  TouchPhase Phase = TouchPhase::Began;
  Vec2 Position;       // pixels
  Vec2 DeltaPosition;  // pixels moved since the previous frame
};

enum class PointerAction { Down, Move, Up };

// The keys the level editor reads besides Escape and M, and the modifier keys (a bit set).
// They are not part of a recorded frame: nothing in play answers them.
enum class EditKey { R, Delete, Backspace, Z, Y };
enum KeyModifier : uint8_t { ModShift = 1, ModCtrl = 2, ModAlt = 4 };
enum class TouchAction { Down, Move, Up, Cancel };

// A gamepad's buttons and axes, in the usual controller layout (A is the lower face button).
// Every connected pad feeds the same state: the game has one player.
enum class PadButton : uint8_t { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
inline constexpr int PadButtonCount = 12;
// Sticks run from -1 to 1 (y grows downwards, as the devices report it), triggers from 0 to 1.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int PadAxisCount = 6;
// The keys that play and move among buttons: the arrows aim and move the focus, Tab moves it
// on (back with Shift), Enter and Space choose, throw and tap. Held and let go, unlike EditKey.
enum class PlayKey : uint8_t { Up, Down, Left, Right, Tab, Enter, Space };
inline constexpr int PlayKeyCount = 7;

// A pad plugged in or out, a pad's button or axis, or a play key, as a device reports it.
struct DeviceEvent {
  enum class Kind : uint8_t { PadAdded, PadRemoved, PadButton, PadAxis, Key };
  Kind kind = Kind::PadAdded;
  uint8_t code = 0;  // the PadButton, PadAxis or PlayKey
  bool down = false;  // a button or key went down (else up)
  uint8_t modifiers = 0;  // KeyModifier bits held with a key
  float value = 0;  // an axis's new position
  bool operator==(const DeviceEvent&) const = default;
};

// Everything a frame took in, as it was taken: pointer events at screen points (world points
// already turned), touch events, a scripted touch list, the wheel and the pause key. Queued
// again before a frame, it gives that frame the same input (replays).
struct FrameInput {
  struct Pointer {
    PointerAction action;
    Vec2 point;
  };
  struct TouchEvent {
    TouchAction action;
    int fingerId;
    Vec2 point;
  };
  std::vector<Pointer> pointer;
  std::vector<TouchEvent> touches;
  bool hasScriptedTouches = false;
  std::vector<Touch> scriptedTouches;
  float wheel = 0;
  bool pauseKey = false;
  bool muteKey = false;
  std::vector<DeviceEvent> devices;  // pads and play keys
  bool Empty() const {
    return pointer.empty() && touches.empty() && !hasScriptedTouches && wheel == 0 && !pauseKey && !muteKey &&
           devices.empty();
  }
};

class Input final : public HostSystem {
 public:
  // The input of the running host, or null when it has none.
  static Input* Find();

  // ---- this frame's state, for game code
  // The primary pointer (left mouse button, or the first finger) went down in this frame.
  static bool PointerPressed();
  static bool PointerHeld();
  // It went up in this frame.
  static bool PointerReleased();
  static Vec2 PointerPosition();
  static int TouchCount();
  // Touches in the order their fingers went down. An index outside them is an error line
  // and gives a default touch.
  static Touch GetTouch(int index);
  // Whether the pointer is over a user-interface element; false when no interface answers.
  static bool IsPointerOverUI();
  // A screen point on the main camera's plane in world units; without a main camera, one
  // error line and the origin.
  static Vec3 ScreenToWorld(Vec2 screen);
  // Mouse wheel steps this frame (positive: away from the user); the camera zooms with it.
  static float WheelDelta();
  // The pause key (Escape) went down in this frame.
  static bool PauseKeyPressed();
  // The mute key (M) went down in this frame.
  static bool MuteKeyPressed();
  // An editor key went down in this frame; `modifiers` gets the modifier keys held with it.
  static bool KeyPressed(EditKey key, uint8_t* modifiers = nullptr);
  // The modifier keys held now (KeyModifier bits).
  static uint8_t ModifiersHeld();
  // A play key went down in this frame (`modifiers`: those held with it), is held, went up.
  static bool KeyPressed(PlayKey key, uint8_t* modifiers = nullptr);
  static bool KeyHeld(PlayKey key);
  static bool KeyReleased(PlayKey key);

  // ---- the gamepad: neutral (nothing held, axes at rest) while none is connected
  static bool PadConnected();
  // A pad's button went down in this frame, is held, went up in this frame.
  static bool PadButtonPressed(PadButton button);
  static bool PadButtonHeld(PadButton button);
  static bool PadButtonReleased(PadButton button);
  static float PadAxisValue(PadAxis axis);
  // While a shoulder button is held the view zooms as with this many wheel steps a second
  // (right: in, left: out), added to WheelDelta.
  static constexpr float ShoulderZoomSteps = 6;  // wheel steps per second

  // ---- the user interface answers "is this screen point over you?" through these
  using UIHitTest = std::function<bool(Vec2 screen)>;
  int AddUIHitTest(UIHitTest test);
  void RemoveUIHitTest(int id);

  // ---- raw events, taken in order by the next frame's OnInput
  void QueuePointer(PointerAction action, Vec2 screen);
  // The world point is turned into a screen point with the main camera when the event is
  // taken, so a camera moved before then is followed. With no main camera it is dropped
  // with an error line.
  void QueuePointerAtWorld(PointerAction action, Vec2 world);
  void QueueTouch(TouchAction action, int fingerId, Vec2 screen);
  // Sets the whole touch list of the next frame as given (scripts state phases and
  // movements outright). Touches not ended carry on, stationary, in the frames after.
  void SetNextFrameTouches(std::vector<Touch> touches);
  void QueueWheel(float steps) { _wheelQueue += steps; }
  void QueuePauseKey() { _pauseQueued = true; }
  void QueueMuteKey() { _muteQueued = true; }
  void QueueKey(EditKey key, uint8_t modifiers) { _keyQueue.push_back({key, modifiers}); }
  // The modifier keys held from the next frame on, until set again.
  void SetModifiersHeld(uint8_t modifiers) { _modifiersQueued = modifiers; }
  void QueuePadAdded() { _deviceQueue.push_back({DeviceEvent::Kind::PadAdded}); }
  void QueuePadRemoved() { _deviceQueue.push_back({DeviceEvent::Kind::PadRemoved}); }
  void QueuePadButton(PadButton button, bool down) {
    _deviceQueue.push_back({DeviceEvent::Kind::PadButton, static_cast<uint8_t>(button), down});
  }
  // Values outside the axis's range are clamped to it.
  void QueuePadAxis(PadAxis axis, float value) {
    _deviceQueue.push_back({DeviceEvent::Kind::PadAxis, static_cast<uint8_t>(axis), false, 0, value});
  }
  void QueueKey(PlayKey key, bool down, uint8_t modifiers) {
    _deviceQueue.push_back({DeviceEvent::Kind::Key, static_cast<uint8_t>(key), down, modifiers});
  }
  // Queues a frame's input as a recording kept it.
  void QueueFrame(const FrameInput& frame);
  // What this frame took in.
  const FrameInput& Taken() const { return _taken; }
  // The events that bring a fresh input to the pads and keys as they are now (pads plugged
  // in, buttons and keys held, axes off rest), into `out`: where a recording starts.
  void DeviceState(std::vector<DeviceEvent>& out) const;

  // ---- the same state on the instance
  bool Pressed() const { return _pressed; }
  bool Held() const { return _held; }
  bool Released() const { return _released; }
  Vec2 Position() const { return _position; }
  const std::vector<Touch>& Touches() const { return _touches; }
  bool OverUI(Vec2 screen) const;

  void OnInput() override;

 private:
  struct PointerEvent {
    PointerAction action;
    Vec2 point;
    bool world;
  };
  struct TouchEvent {
    TouchAction action;
    int fingerId;
    Vec2 point;
  };
  void TakePointerEvents();
  void TakeTouchEvents();
  void TakeDeviceEvents();
  Touch* FindTouch(int fingerId);

  std::vector<PointerEvent> _pointerQueue;
  std::vector<TouchEvent> _touchQueue;
  std::vector<Touch> _scriptedTouches;
  bool _hasScriptedTouches = false;
  std::vector<std::pair<int, UIHitTest>> _uiHitTests;
  int _nextHitTestId = 0;

  float _wheelQueue = 0;
  bool _pauseQueued = false;
  float _wheel = 0;
  bool _pauseKey = false;
  bool _muteQueued = false;
  bool _muteKey = false;
  struct KeyPress {
    EditKey key;
    uint8_t modifiers;
  };
  std::vector<KeyPress> _keyQueue;
  std::vector<KeyPress> _keys;
  uint8_t _modifiersQueued = 0;
  uint8_t _modifiers = 0;

  // Bit sets by PadButton and PlayKey.
  struct Buttons {
    uint32_t held = 0, pressed = 0, released = 0;
    void Set(int code, bool down);
  };
  std::vector<DeviceEvent> _deviceQueue;
  int _pads = 0;  // connected
  Buttons _padButtons;
  float _axes[PadAxisCount] = {};
  Buttons _playKeys;
  uint8_t _playKeyModifiers[PlayKeyCount] = {};

  bool _pressed = false;
  bool _held = false;
  bool _released = false;
  Vec2 _position;
  std::vector<Touch> _touches;
  std::vector<Vec2> _frameStart;  // each touch's position when the frame began
  FrameInput _taken;
};
