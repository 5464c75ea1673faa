#pragma once
// What every part of the game reads of the play of the current level, kept below them all so
// that the slingshot and the camera can read it without reaching up into the screen flow that
// sets it: the state of the play (written by GameManager) and whether the pause panel is open
// (written by GameController). Both last for one run, as the classes that set them do.
#include "platform/core/Reflection.h"
#include "platform/core/RunStatic.h"

// The state of the play of one level.
enum class GameState { Start, BirdMovingToSlingshot, Playing, Won, Lost };

template <>
struct EnumNames<GameState> {
  static constexpr const char* TypeName = "GameState";
  static constexpr const char* Names[] = {"Start", "BirdMovingToSlingshot", "Playing", "Won", "Lost"};
};

class PlayState {
 public:
  static GameState Current() { return *_current; }
  static void SetCurrent(GameState state) { _current = state; }
  // True while the pause panel is open: the slingshot and the camera ignore the player.
  static bool Paused() { return *_paused; }
  static void SetPaused(bool paused) { _paused = paused; }

 private:
  static inline RunStatic<GameState> _current{GameState::Start};
  static inline RunStatic<bool> _paused{false};
};
