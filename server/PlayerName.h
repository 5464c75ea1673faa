#pragma once
// A player's display name, shown to other players on boards and level lists: bounded, valid
// UTF-8, and free of what could hide or rearrange text around it on their screens.
#include <cstddef>
#include <string>
#include <string_view>

namespace PlayerName {
constexpr size_t MaxLetters = 24;  // fits a board's column at the game's font size
constexpr size_t MaxBytes = 96;    // 24 letters of four bytes each
// Empty when `name` may be a display name, else why not (one line for the answer).
std::string Check(std::string_view name);
}  // namespace PlayerName
