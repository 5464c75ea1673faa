#pragma once
// The window's gamepads: SDL's game-controller interface opened on each pad plugged in (those
// present at the start arrive as plugged in too) and closed when it is pulled out, their
// buttons and axes turned into the input's pad events, and the keys of play (arrows, Tab,
// Enter, Space) held and let go. SDL stays inside: events come in as opaque pointers.
#include <vector>

class Input;

class GamePads {
 public:
  GamePads() = default;
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Starts SDL's controller subsystem; without it (one info line) the keys still work.
  void Open();
  // Closes every pad and the subsystem (before the window's own subsystems go).
  void Close();
  // Takes `sdlEvent` (an SDL_Event*) if it is a pad's; a play key it queues and leaves to the
  // window as well. False for what it leaves.
  bool Handle(const void* sdlEvent, Input* input);

 private:
  struct Pad {
    int instance;  // SDL's joystick instance id
    void* controller;
  };
  std::vector<Pad> _pads;
  bool _open = false;
};
