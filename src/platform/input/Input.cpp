#include "platform/input/Input.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

Input* Input::Find() { return Host::FindSystem<Input>(); }

bool Input::PointerPressed() {
  const Input* in = Find();
  return in && in->_pressed;
}

bool Input::PointerHeld() {
  const Input* in = Find();
  return in && in->_held;
}

bool Input::PointerReleased() {
  const Input* in = Find();
  return in && in->_released;
}

Vec2 Input::PointerPosition() {
  const Input* in = Find();
  return in ? in->_position : Vec2{};
}

int Input::TouchCount() {
  const Input* in = Find();
  return in ? static_cast<int>(in->_touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
  const Input* in = Find();
  const int count = in ? static_cast<int>(in->_touches.size()) : 0;
  // Without an input system the count is 0, so any index ends here.
  if (index < 0 || index >= count) {
    Log::Error("INPUT: [GetTouch] touch " + std::to_string(index) + " asked for, but there are " +
               std::to_string(count) + " touches");
    return {};
  }
  return in->_touches[static_cast<size_t>(index)];
}

bool Input::IsPointerOverUI() {
  const Input* in = Find();
  return in && in->OverUI(in->_position);
}

Vec3 Input::ScreenToWorld(Vec2 screen) {
  const Camera* cam = Camera::Main();
  if (!cam) {
    Log::Error("INPUT: [ScreenToWorld] there is no main camera to convert a screen point with");
    return {};
  }
  return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

int Input::AddUIHitTest(UIHitTest test) {
  // Ids start at 1 and a removed one is not handed out again, so an old id cannot remove a newer
  // test.
  _uiHitTests.emplace_back(++_nextHitTestId, std::move(test));
  return _nextHitTestId;
}

void Input::RemoveUIHitTest(int id) {
  std::erase_if(_uiHitTests, [id](const auto& entry) { return entry.first == id; });
}

bool Input::OverUI(Vec2 screen) const {
  // Tests are asked in the order they were added, up to the first yes. An empty function is
  // skipped, because calling one throws.
  for (const auto& [id, test] : _uiHitTests)
    if (test && test(screen)) return true;
  return false;
}

void Input::QueuePointer(PointerAction action, Vec2 screen) { _pointerQueue.push_back({action, screen, false}); }

void Input::QueuePointerAtWorld(PointerAction action, Vec2 world) { _pointerQueue.push_back({action, world, true}); }

void Input::QueueTouch(TouchAction action, int fingerId, Vec2 screen) {
  _touchQueue.push_back({action, fingerId, screen});
}

void Input::SetNextFrameTouches(std::vector<Touch> touches) {
  // A second call before the next frame replaces the first list; the two are not joined.
  _scriptedTouches = std::move(touches);
  _hasScriptedTouches = true;
}

void Input::QueueFrame(const FrameInput& frame) {
  for (const FrameInput::Pointer& p : frame.pointer) QueuePointer(p.action, p.point);
  for (const FrameInput::TouchEvent& t : frame.touches) QueueTouch(t.action, t.fingerId, t.point);
  if (frame.hasScriptedTouches) SetNextFrameTouches(frame.scriptedTouches);
  _wheelQueue += frame.wheel;
  _pauseQueued = _pauseQueued || frame.pauseKey;
  _muteQueued = _muteQueued || frame.muteKey;
  _deviceQueue.insert(_deviceQueue.end(), frame.devices.begin(), frame.devices.end());
}

void Input::OnInput() {
  _taken.pointer.clear();
  _taken.touches.clear();
  _taken.hasScriptedTouches = _hasScriptedTouches;
  _taken.scriptedTouches.clear();
  if (_hasScriptedTouches) _taken.scriptedTouches = _scriptedTouches;
  for (const TouchEvent& e : _touchQueue) _taken.touches.push_back({e.action, e.fingerId, e.point});
  TakePointerEvents();
  TakeTouchEvents();
  _wheel = std::exchange(_wheelQueue, 0.0f);
  _pauseKey = std::exchange(_pauseQueued, false);
  _muteKey = std::exchange(_muteQueued, false);
  _keys = std::exchange(_keyQueue, {});
  _modifiers = _modifiersQueued;
  _taken.wheel = _wheel;
  _taken.pauseKey = _pauseKey;
  _taken.muteKey = _muteKey;
  TakeDeviceEvents();
  // After the wheel was taken: a replay gets the shoulders from the pad's own events.
  const int zoom = (_padButtons.held >> static_cast<int>(PadButton::RightShoulder) & 1) -
                   (_padButtons.held >> static_cast<int>(PadButton::LeftShoulder) & 1);
  if (zoom != 0) _wheel += static_cast<float>(zoom) * ShoulderZoomSteps * Time::RealDeltaTime();
}

void Input::Buttons::Set(int code, bool down) {
  const uint32_t bit = 1u << code;
  if (down && !(held & bit)) {
    held |= bit;
    pressed |= bit;
  } else if (!down && (held & bit)) {
    held &= ~bit;
    released |= bit;
  }
}

void Input::TakeDeviceEvents() {
  _taken.devices = _deviceQueue;
  _padButtons.pressed = _padButtons.released = 0;
  _playKeys.pressed = _playKeys.released = 0;
  for (const DeviceEvent& e : _deviceQueue) {
    switch (e.kind) {
      case DeviceEvent::Kind::PadAdded: ++_pads; break;
      case DeviceEvent::Kind::PadRemoved:
        if (_pads == 0) break;
        // The last pad gone leaves nothing held: no release, so no throw or click from it.
        if (--_pads == 0) {
          _padButtons = {};
          std::fill(std::begin(_axes), std::end(_axes), 0.0f);
        }
        break;
      case DeviceEvent::Kind::PadButton:
        if (_pads > 0 && e.code < PadButtonCount) _padButtons.Set(e.code, e.down);
        break;
      case DeviceEvent::Kind::PadAxis: {
        if (_pads == 0 || e.code >= PadAxisCount) break;
        const bool trigger = e.code >= static_cast<uint8_t>(PadAxis::LeftTrigger);
        _axes[e.code] = std::clamp(e.value, trigger ? 0.0f : -1.0f, 1.0f);
        break;
      }
      case DeviceEvent::Kind::Key:
        if (e.code >= PlayKeyCount) break;
        _playKeys.Set(e.code, e.down);
        if (e.down) _playKeyModifiers[e.code] = e.modifiers;
        break;
    }
  }
  _deviceQueue.clear();
}

void Input::DeviceState(std::vector<DeviceEvent>& out) const {
  out.clear();
  for (int i = 0; i < _pads; ++i) out.push_back({DeviceEvent::Kind::PadAdded});
  for (int b = 0; b < PadButtonCount; ++b)
    if (_padButtons.held >> b & 1) out.push_back({DeviceEvent::Kind::PadButton, static_cast<uint8_t>(b), true});
  for (int a = 0; a < PadAxisCount; ++a)
    if (_axes[a] != 0) out.push_back({DeviceEvent::Kind::PadAxis, static_cast<uint8_t>(a), false, 0, _axes[a]});
  for (int k = 0; k < PlayKeyCount; ++k)
    if (_playKeys.held >> k & 1) out.push_back({DeviceEvent::Kind::Key, static_cast<uint8_t>(k), true, _playKeyModifiers[k]});
}

bool Input::KeyPressed(PlayKey key, uint8_t* modifiers) {
  const Input* in = Find();
  if (!in || !(in->_playKeys.pressed >> static_cast<int>(key) & 1)) return false;
  if (modifiers) *modifiers = in->_playKeyModifiers[static_cast<int>(key)];
  return true;
}

bool Input::KeyHeld(PlayKey key) {
  const Input* in = Find();
  return in && (in->_playKeys.held >> static_cast<int>(key) & 1);
}

bool Input::KeyReleased(PlayKey key) {
  const Input* in = Find();
  return in && (in->_playKeys.released >> static_cast<int>(key) & 1);
}

bool Input::PadConnected() {
  const Input* in = Find();
  return in && in->_pads > 0;
}

bool Input::PadButtonPressed(PadButton button) {
  const Input* in = Find();
  return in && (in->_padButtons.pressed >> static_cast<int>(button) & 1);
}

bool Input::PadButtonHeld(PadButton button) {
  const Input* in = Find();
  return in && (in->_padButtons.held >> static_cast<int>(button) & 1);
}

bool Input::PadButtonReleased(PadButton button) {
  const Input* in = Find();
  return in && (in->_padButtons.released >> static_cast<int>(button) & 1);
}

float Input::PadAxisValue(PadAxis axis) {
  const Input* in = Find();
  return in ? in->_axes[static_cast<int>(axis)] : 0.0f;
}

float Input::WheelDelta() {
  const Input* in = Find();
  return in ? in->_wheel : 0.0f;
}

bool Input::PauseKeyPressed() {
  const Input* in = Find();
  return in && in->_pauseKey;
}

bool Input::MuteKeyPressed() {
  const Input* in = Find();
  return in && in->_muteKey;
}

bool Input::KeyPressed(EditKey key, uint8_t* modifiers) {
  const Input* in = Find();
  if (!in) return false;
  for (const KeyPress& k : in->_keys) {
    // The first press of the key decides the modifiers; without a press, `modifiers` is left as it
    // was.
    if (k.key != key) continue;
    if (modifiers) *modifiers = k.modifiers;
    return true;
  }
  return false;
}

uint8_t Input::ModifiersHeld() {
  const Input* in = Find();
  return in ? in->_modifiers : 0;
}

void Input::TakePointerEvents() {
  // _held is not reset, as it carries over between frames. A down and an up in one frame leave
  // pressed and released both true and held false.
  _pressed = _released = false;
  for (const PointerEvent& e : _pointerQueue) {
    Vec2 point = e.point;
    if (e.world) {
      const Camera* cam = Camera::Main();
      if (!cam) {
        Log::Error("INPUT: [pointer] an event at world point (" + std::to_string(point.x) + ", " +
                   std::to_string(point.y) + ") needs a main camera; it is dropped");
        continue;
      }
      point = cam->WorldToScreenPoint({point.x, point.y, 0}).XY();
    }
    _taken.pointer.push_back({e.action, point});
    _position = point;
    // A down while held, or an up while not held, still moves the position but reports no new
    // press or release.
    if (e.action == PointerAction::Down && !_held) {
      _held = true;
      _pressed = true;
    } else if (e.action == PointerAction::Up && _held) {
      _held = false;
      _released = true;
    }
  }
  _pointerQueue.clear();
}

Touch* Input::FindTouch(int fingerId) {
  for (Touch& t : _touches)
    if (t.FingerId == fingerId) return &t;
  return nullptr;
}

void Input::TakeTouchEvents() {
  // Fingers lifted last frame are gone; the others stand still until an event moves them.
  std::erase_if(_touches, [](const Touch& t) { return t.Phase == TouchPhase::Ended || t.Phase == TouchPhase::Cancelled; });
  // _frameStart runs parallel to _touches, so whatever adds a touch must add its start at the same
  // index.
  _frameStart.clear();
  for (Touch& t : _touches) {
    t.Phase = TouchPhase::Stationary;
    t.DeltaPosition = {};
    _frameStart.push_back(t.Position);
  }

  for (const TouchEvent& e : _touchQueue) {
    Touch* t = FindTouch(e.fingerId);
    if (e.action == TouchAction::Down) {
      if (!t) {
        _touches.push_back({e.fingerId, TouchPhase::Began, e.point, {}});
        _frameStart.push_back(e.point);
      } else {
        // A finger that went down again without an up: a fresh touch in the same slot.
        *t = {e.fingerId, TouchPhase::Began, e.point, {}};
        _frameStart[static_cast<size_t>(t - _touches.data())] = e.point;
      }
      continue;
    }
    if (!t) continue;  // movement of a finger we never saw go down
    // Movement is measured from the start of the frame, not from the last event: from x 100 to 110
    // and then 130 gives a delta of 30.
    const Vec2 start = _frameStart[static_cast<size_t>(t - _touches.data())];
    if (e.action != TouchAction::Cancel) t->Position = e.point;
    // A touch that began this frame keeps a zero delta and the phase Began even if it moves; only
    // an up or a cancel changes its phase.
    if (t->Phase != TouchPhase::Began) t->DeltaPosition = t->Position - start;
    if (e.action == TouchAction::Up) t->Phase = TouchPhase::Ended;
    else if (e.action == TouchAction::Cancel) t->Phase = TouchPhase::Cancelled;
    else if (t->Phase != TouchPhase::Began) t->Phase = TouchPhase::Moved;
  }
  _touchQueue.clear();

  // This comes last, so a scripted list replaces whatever the events made of the touches.
  if (_hasScriptedTouches) {
    _touches = _scriptedTouches;
    _hasScriptedTouches = false;
  }
}
