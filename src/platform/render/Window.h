#pragma once
// The game's window: opens it (resizable, 1280x720 unless told otherwise), keeps the
// screen size in step with it, and turns its events into input: the mouse (and the first
// finger, which the system mirrors as the mouse) as the primary pointer, touches as
// touches, the wheel as zoom, Escape as the pause key. F1 toggles the editor overlay;
// F11 or Alt+Enter toggles full screen. Gamepads and the keys of play go through GamePads.
#include <string>

#include "platform/render/Display.h"
#include "platform/render/GamePads.h"

class Host;
class Input;

class Window : public Display::Backend {
 public:
  struct Options {
    // As the desktop entry names the game (dist/slingshot.desktop), so the task switcher agrees.
    std::string Title = "Slingshot";
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    // A PNG shown by the desktop for the window (title bar, task switcher); empty: none. One
    // that cannot be read is an error line, and the window opens without it.
    std::string Icon;
  };

  Window() = default;
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False, with the reason in `error`, when no display can be had.
  bool Open(const Options& options, std::string& error);
  bool IsOpen() const { return _native != nullptr; }
  // The SDL window, for the renderer; opaque here so SDL stays out of the headers.
  void* Native() const { return _native; }

  // Takes every waiting event: input to `input` (may be null), a close to `host.Quit()`.
  void PumpEvents(Host& host, Input* input);
  // Whether the last PumpEvents saw this key go down: a lower-case letter, a digit, ' ' or
  // '\x1b' (Escape). Drivers with keys of their own (the replay's slow motion) read it.
  bool KeyPressed(char key) const { return _keysPressed.find(key) != std::string::npos; }
  // Takes the window's size (in a browser: sets the canvas's drawing size from its CSS size and
  // the pixel ratio) into Screen, and the interface's scale from it (Canvas::WindowScale). A
  // new host starts with the default screen: it is called again once its interface is there.
  void SyncScreenSize();
  // In a browser through its fullscreen interface, which the page grants only while a
  // player's press is being handled: the request waits for the next one.
  void SetFullscreen(bool on) override;
  bool Fullscreen() const override;

 private:
  void FitInterface();

  void* _native = nullptr;
  bool _fullscreen = false;
  // The touch a held left mouse button makes, under a finger id no screen gives.
  static constexpr int MouseFingerId = -1000;
  bool _mouseTouching = false;
  bool _ownsVideo = false;
  std::string _keysPressed;
  // Declared last, so closed before the video subsystem goes.
  GamePads _pads;
};
