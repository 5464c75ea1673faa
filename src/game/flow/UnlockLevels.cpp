#include "game/flow/UnlockLevels.h"

#include "game/flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

std::string UnlockLevels::GetLevelKey(int number) { return LevelManager::GetLevelKey(number); }

void UnlockLevels::UnlockAll() {
  for (int n = 1; n <= LevelCount; ++n) Mark(n);
}

void UnlockLevels::UnlockLevel() {
  if (Level <= LevelCount) Mark(Level - 1);
}

void UnlockLevels::Mark(int number) {
  const std::string key = GetLevelKey(number);
  if (key.empty()) return;  // a number of the player's own levels that none has: nothing is locked there
  if (SettingsStore* store = SettingsStore::Instance()) {
    store->SetInt(key, UnlockedMark);
    return;
  }
  Log::Error("LEVELS: [" + LogName() + "] there is no settings store to mark level " + std::to_string(number));
}
