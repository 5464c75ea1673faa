#include "game/meme/MemeSettings.h"

#include "platform/storage/SettingsStore.h"

CaptionMode MemeSettings::Captions() {
  const SettingsStore* store = SettingsStore::Instance();
  const int v = store ? store->GetInt(CaptionsKey, 0) : 0;
  // A value no build wrote is taken as the default.
  return v == static_cast<int>(CaptionMode::Clean) ? CaptionMode::Clean
         : v == static_cast<int>(CaptionMode::Off) ? CaptionMode::Off
                                                   : CaptionMode::All;
}

void MemeSettings::SetCaptions(CaptionMode mode) {
  if (SettingsStore* store = SettingsStore::Instance()) store->SetInt(CaptionsKey, static_cast<int>(mode));
}

bool MemeSettings::ReduceFlashing() {
  const SettingsStore* store = SettingsStore::Instance();
  return store && store->GetInt(ReduceFlashingKey, 0) != 0;
}

void MemeSettings::SetReduceFlashing(bool on) {
  if (SettingsStore* store = SettingsStore::Instance()) store->SetInt(ReduceFlashingKey, on ? 1 : 0);
}
