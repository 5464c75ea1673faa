// The settings store's file as read back: any bytes where settings.db should be (a damaged
// file, values of every SQLite type, keys of any text) give a store that answers reads and
// takes writes, or one error line; never a crash. (A second open of what it left doubled
// the time of a run and found nothing the first did not.)
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"
#include "tests/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (Log::SetStderr(false), true);
  (void)quiet;
  namespace fs = std::filesystem;
  std::error_code ec;
  // What the last run left: its journal, and a damaged file it kept aside.
  for (const char* name : {"settings.db-journal", "settings.db.corrupt-1", "settings.db.corrupt-1-journal"})
    fs::remove_all(fuzz::Scratch() / name, ec);
  const std::string file = fuzz::Write("settings.db", {reinterpret_cast<const char*>(data), size});
  SettingsStore store(file);
  for (const char* key : {"Level.001.StarsCount", "Level.025.StarsCount", "", "x"}) {
    (void)store.HasKey(key);
    (void)store.GetInt(key, -7);
  }
  store.SetInt("Level.001.StarsCount", 1);
  if (store.GetInt("Level.001.StarsCount") != 1) __builtin_trap();  // a write is read back
  return 0;
}
