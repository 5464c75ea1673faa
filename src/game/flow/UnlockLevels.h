#pragma once
// A tool for testers and for scene controls: opens levels without playing them, by marking
// their predecessors in the settings store with 3 (readers only test for nonzero).
#include <cstdint>
#include <string>

#include "platform/core/Component.h"

class UnlockLevels : public Behaviour {
 public:
  static constexpr const char* ClassName = "UnlockLevels";
  using Base = Behaviour;
  // The value the tool stores, told apart from a real win (1).
  static constexpr int UnlockedMark = 3;

  int32_t LevelCount = 0;
  static constexpr int32_t MaxLevelCount = 10000;  // each is a write to the settings store
  int32_t Level = 0;

  // Marks levels 1 to LevelCount.
  void UnlockAll();
  // Opens level Level (marks Level - 1), when Level is at most LevelCount.
  void UnlockLevel();
  static std::string GetLevelKey(int number);

  static void Describe(ClassBuilder<UnlockLevels>& c) {
    c.Field("LevelCount", &UnlockLevels::LevelCount, {INT32_MIN, MaxLevelCount})
        .Field("Level", &UnlockLevels::Level)
        .Method("UnlockAll", &UnlockLevels::UnlockAll)
        .Method("UnlockLevel", &UnlockLevels::UnlockLevel);
  }

 private:
  void Mark(int number);
};
