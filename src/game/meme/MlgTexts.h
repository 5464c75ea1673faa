#pragma once
// The built-in caption lists: one for a destroyed brick or pig, one for the start of a
// level. Stored with the caption display's settings, so a scene may give its own.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

struct MlgTexts {
  std::vector<std::string> DestroyTarget = DefaultDestroyTarget();
  std::vector<std::string> StartGame = DefaultStartGame();

  static std::vector<std::string> DefaultDestroyTarget();
  static std::vector<std::string> DefaultStartGame();

  static void Describe(RecordBuilder<MlgTexts>& r) {
    r.Field("DestroyTarget", &MlgTexts::DestroyTarget).Field("StartGame", &MlgTexts::StartGame);
  }
};
