#pragma once
// The built-in caption lists: one for a destroyed brick or pig, one for the start of a
// level, each in two versions: as the meme theme has them, and clean (the crude ones
// replaced by tame ones of the same spirit) for players who choose clean captions. Stored
// with the caption display's settings, so a scene may give its own.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

struct MlgTexts {
  std::vector<std::string> DestroyTarget = DefaultDestroyTarget();
  std::vector<std::string> StartGame = DefaultStartGame();
  std::vector<std::string> CleanDestroyTarget = DefaultCleanDestroyTarget();
  std::vector<std::string> CleanStartGame = DefaultCleanStartGame();

  static std::vector<std::string> DefaultDestroyTarget();
  static std::vector<std::string> DefaultStartGame();
  static std::vector<std::string> DefaultCleanDestroyTarget();
  static std::vector<std::string> DefaultCleanStartGame();

  static void Describe(RecordBuilder<MlgTexts>& r) {
    r.Field("DestroyTarget", &MlgTexts::DestroyTarget)
        .Field("StartGame", &MlgTexts::StartGame)
        .Field("CleanDestroyTarget", &MlgTexts::CleanDestroyTarget)
        .Field("CleanStartGame", &MlgTexts::CleanStartGame);
  }
};
