#pragma once
// The player's say over the meme dressing, kept in the settings store like the sound switch:
// which captions show (all of them, the clean ones only, or none) and whether the full-screen
// effects are calmed for players sensitive to flashing. The meme theme is the default; the
// settings screen above only lets a player choose.
#include <cstdint>

// Stored by value: the order is the store's and must not change.
enum class CaptionMode : uint8_t { All = 0, Clean = 1, Off = 2 };

class MemeSettings {
 public:
  static constexpr const char* CaptionsKey = "Meme.Captions";              // CaptionMode's value
  static constexpr const char* ReduceFlashingKey = "Meme.ReduceFlashing";  // 0 or 1

  // Clean captions: at most this many on screen at once, so they never crowd the play.
  static constexpr int CleanCaptionsOnScreen = 3;

  static CaptionMode Captions();
  static void SetCaptions(CaptionMode mode);
  static bool ReduceFlashing();
  static void SetReduceFlashing(bool on);
};
