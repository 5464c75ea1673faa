#pragma once
// The state of the play of one level.
#include "platform/core/Reflection.h"

enum class GameState { Start, BirdMovingToSlingshot, Playing, Won, Lost };

template <>
struct EnumNames<GameState> {
  static constexpr const char* TypeName = "GameState";
  static constexpr const char* Names[] = {"Start", "BirdMovingToSlingshot", "Playing", "Won", "Lost"};
};
