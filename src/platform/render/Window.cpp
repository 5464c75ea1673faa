#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

Window::~Window() {
  Display::Detach(this);
  _pads.Close();
  if (_native) SDL_DestroyWindow(static_cast<SDL_Window*>(_native));
  if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::Open(const Options& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("WINDOW: [SDL] no display: ") + SDL_GetError();
    return false;
  }
  _ownsVideo = true;
  // With no display SDL may fall back to a driver that shows nothing; unless it was asked
  // for (SDL_VIDEODRIVER), that is no window a player could see.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) &&
      !SDL_getenv("SDL_VIDEODRIVER")) {
    error = std::string("WINDOW: [SDL] no display (only the '") + driver + "' video driver could start)";
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
  if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.Width, options.Height, flags);
  if (!w) {
    error = std::string("WINDOW: [SDL] cannot open a window: ") + SDL_GetError();
    return false;
  }
  _native = w;
  _fullscreen = options.Fullscreen;
  if (!options.Icon.empty()) {
    if (SDL_Surface* icon = IMG_Load(options.Icon.c_str())) {
      SDL_SetWindowIcon(w, icon);
      SDL_FreeSurface(icon);
    } else {
      Log::Error("WINDOW: [" + options.Icon + "] cannot read the window's icon: " + SDL_GetError());
    }
  }
  SyncScreenSize();
  Display::Attach(this);
  _pads.Open();
  return true;
}

#ifdef __EMSCRIPTEN__
namespace {
// Drawing every pixel of a 3x phone (2532x1170) costs more frame time than it shows: the
// canvas is drawn at most at this many pixels a CSS pixel unless the page asks otherwise.
constexpr double DefaultMaxPixelRatio = 2.0;
}  // namespace

// The page sizes the canvas by CSS (the whole window); its drawing buffer is that size times
// the device's pixel ratio, capped. SDL's own high-density mode cannot be capped, so the SDL
// window is sized in drawing pixels, which keeps its mouse and touch coordinates in the same
// pixels as the screen. The browser's resize puts the buffer back to CSS size: each
// SIZE_CHANGED comes here and sets it again.
void Window::SyncScreenSize() {
  auto* window = static_cast<SDL_Window*>(_native);
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const double cap = EM_ASM_DOUBLE({ return Module.maxPixelRatio > 0 ? Module.maxPixelRatio : $0; }, DefaultMaxPixelRatio);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, cap);
  const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  if (cssWidth > 0 && cssHeight > 0) {
    int now = 0, nowH = 0;
    SDL_GetWindowSize(window, &now, &nowH);
    if (now != w || nowH != h) SDL_SetWindowSize(window, w, h);
  }
  int pw = 0, ph = 0;
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  Screen::SetSize(pw, ph);
  Screen::SetPixelRatio(static_cast<float>(cssWidth > 0 ? pw / cssWidth : 1.0));
  FitInterface();
}
#else
void Window::SyncScreenSize() {
  int w = 0, h = 0, points = 0, pointsH = 0;
  SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(_native), &w, &h);
  SDL_GetWindowSize(static_cast<SDL_Window*>(_native), &points, &pointsH);
  Screen::SetSize(w, h);
  Screen::SetPixelRatio(points > 0 ? static_cast<float>(w) / points : 1.0f);
  FitInterface();
}
#endif

void Window::FitInterface() {
  UISystem* ui = UISystem::Find();
  if (!ui) return;
  const float scale = Canvas::WindowScale(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()),
                                          Screen::PixelRatio(), Screen::DefaultWidth, Screen::DefaultHeight);
  ui->SetScaleFactor(scale);
#ifdef __EMSCRIPTEN__
  // The page (and its test) reads what a text's unit is in CSS pixels; no log line, as the
  // trace of a page must stay that of the same run headless.
  EM_ASM({ if (Module.onInterfaceScale) Module.onInterfaceScale($0, $1, $2, $3); }, scale, Screen::PixelRatio(),
         Screen::Width(), Screen::Height());
#endif
}

#ifdef __EMSCRIPTEN__
void Window::SetFullscreen(bool on) {
  if (!_native || on == Fullscreen()) return;
  EMSCRIPTEN_RESULT r = EMSCRIPTEN_RESULT_SUCCESS;
  if (on) {
    EmscriptenFullscreenStrategy strategy{};
    strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_ASPECT;
    strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_STDDEF;
    strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
    r = emscripten_request_fullscreen_strategy("#canvas", 1, &strategy);
  } else {
    r = emscripten_exit_fullscreen();
  }
  if (r != EMSCRIPTEN_RESULT_SUCCESS && r != EMSCRIPTEN_RESULT_DEFERRED)
    Log::Error("WINDOW: [full screen] the browser refused the switch (" + std::to_string(r) + ")");
  _fullscreen = on;
}

// The page may leave full screen by itself (the player's Escape): its own state counts.
bool Window::Fullscreen() const {
  EmscriptenFullscreenChangeEvent status{};
  if (emscripten_get_fullscreen_status(&status) != EMSCRIPTEN_RESULT_SUCCESS) return _fullscreen;
  return status.isFullscreen != 0;
}
#else
bool Window::Fullscreen() const { return _fullscreen; }

void Window::SetFullscreen(bool on) {
  if (!_native || on == _fullscreen) return;
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(_native), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Error(std::string("WINDOW: [full screen] cannot switch: ") + SDL_GetError());
    return;
  }
  _fullscreen = on;
  SyncScreenSize();
}
#endif

namespace {
// An empty result lets the chain in PumpEvents go on to the keys the window handles itself.
std::optional<EditKey> EditKeyOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_r: return EditKey::R;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_z: return EditKey::Z;
    case SDLK_y: return EditKey::Y;
    default: return std::nullopt;
  }
}

// Folds the left and right variants of each modifier into one bit; other states, such as caps
// lock, are dropped.
uint8_t Modifiers(Uint16 mod) {
  return static_cast<uint8_t>(((mod & KMOD_SHIFT) ? ModShift : 0) | ((mod & KMOD_CTRL) ? ModCtrl : 0) |
                              ((mod & KMOD_ALT) ? ModAlt : 0));
}
}  // namespace

void Window::PumpEvents(Host& host, Input* input) {
  _keysPressed.clear();
  if (input) input->SetModifiersHeld(Modifiers(static_cast<Uint16>(SDL_GetModState())));
  SDL_Event e;
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  while (SDL_PollEvent(&e)) {
    if (_pads.Handle(&e, input)) continue;
    switch (e.type) {
      case SDL_QUIT: host.Quit(); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreenSize();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (!input || e.button.button != SDL_BUTTON_LEFT) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vec2 p{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        input->QueuePointer(down ? PointerAction::Down : PointerAction::Up, p);
        // A real mouse's drag is also a one-finger touch, so that a desktop player can pan
        // the view as on a phone. A touch screen's own mouse events already came as fingers.
        if (e.button.which != SDL_TOUCH_MOUSEID && down != _mouseTouching) {
          input->QueueTouch(down ? TouchAction::Down : TouchAction::Up, MouseFingerId, p);
          _mouseTouching = down;
        }
        break;
      }
      case SDL_MOUSEMOTION: {
        if (!input) break;
        const Vec2 p{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        input->QueuePointer(PointerAction::Move, p);
        if (_mouseTouching && e.motion.which != SDL_TOUCH_MOUSEID) input->QueueTouch(TouchAction::Move, MouseFingerId, p);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (input) input->QueueWheel(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (!input) break;
        // Touch ids are 64-bit per device; fingers of one screen are told apart by finger id.
        const int id = static_cast<int>(e.tfinger.fingerId);
        const Vec2 p{e.tfinger.x * w, e.tfinger.y * h};
        const TouchAction a = e.type == SDL_FINGERDOWN ? TouchAction::Down
                              : e.type == SDL_FINGERUP ? TouchAction::Up
                                                       : TouchAction::Move;
        input->QueueTouch(a, id, p);
        break;
      }
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        const SDL_Keycode k = e.key.keysym.sym;
        if (k > 0 && k < 128) _keysPressed.push_back(static_cast<char>(k));
        if (k == SDLK_ESCAPE && input) input->QueuePauseKey();
        else if (k == SDLK_m && input) input->QueueMuteKey();
        else if (const std::optional<EditKey> key = EditKeyOf(k); key && input) input->QueueKey(*key, Modifiers(e.key.keysym.mod));
        else if (k == SDLK_F1) host.SetOverlayEnabled(!host.OverlayEnabled());
        else if (k == SDLK_F11 || (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) SetFullscreen(!Fullscreen());
        break;
      }
      default: break;
    }
  }
}
