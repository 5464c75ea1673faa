#include "platform/render/GamePads.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace {
std::optional<PadButton> ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> AxisOf(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

std::optional<PlayKey> PlayKeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_UP: return PlayKey::Up;
    case SDLK_DOWN: return PlayKey::Down;
    case SDLK_LEFT: return PlayKey::Left;
    case SDLK_RIGHT: return PlayKey::Right;
    case SDLK_TAB: return PlayKey::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return PlayKey::Enter;
    case SDLK_SPACE: return PlayKey::Space;
    default: return std::nullopt;
  }
}
}  // namespace

GamePads::~GamePads() { Close(); }

void GamePads::Close() {
  for (const Pad& p : _pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
  _pads.clear();
  if (_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  _open = false;
}

void GamePads::Open() {
  if (_open) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Info(std::string("INPUT: [SDL] no gamepads: ") + SDL_GetError());
    return;
  }
  _open = true;
}

bool GamePads::Handle(const void* sdlEvent, Input* input) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        Log::Error(std::string("INPUT: [SDL] cannot open the gamepad plugged in: ") + SDL_GetError());
        return true;
      }
      const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      // A pad already open (SDL may announce one twice at the start) is not counted again.
      if (std::any_of(_pads.begin(), _pads.end(), [&](const Pad& p) { return p.instance == instance; })) {
        SDL_GameControllerClose(c);
        return true;
      }
      _pads.push_back({instance, c});
      const char* name = SDL_GameControllerName(c);
      Log::Info(std::string("INPUT: gamepad connected: ") + (name ? name : "unnamed"));
      if (input) input->QueuePadAdded();
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(_pads.begin(), _pads.end(), [&](const Pad& p) { return p.instance == e.cdevice.which; });
      if (it == _pads.end()) return true;
      SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
      _pads.erase(it);
      Log::Info("INPUT: gamepad disconnected");
      if (input) input->QueuePadRemoved();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const std::optional<PadButton> b = ButtonOf(e.cbutton.button); b && input)
        input->QueuePadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // -32768 is a whisker past full: the queue clamps it to -1.
      if (const std::optional<PadAxis> a = AxisOf(e.caxis.axis); a && input)
        input->QueuePadAxis(*a, static_cast<float>(e.caxis.value) / 32767.0f);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::optional<PlayKey> key = PlayKeyOf(e.key.keysym.sym);
      // Alt+Enter is the window's full-screen switch, not a choice.
      if (!key || e.key.repeat || (*key == PlayKey::Enter && (e.key.keysym.mod & KMOD_ALT))) return false;
      const Uint16 mod = e.key.keysym.mod;
      const auto modifiers = static_cast<uint8_t>(((mod & KMOD_SHIFT) ? ModShift : 0) | ((mod & KMOD_CTRL) ? ModCtrl : 0) |
                                                  ((mod & KMOD_ALT) ? ModAlt : 0));
      if (input) input->QueueKey(*key, e.type == SDL_KEYDOWN, modifiers);
      return false;  // the window reads keys too (drivers' own keys)
    }
    default: return false;
  }
}
