// The remote configuration's fetch answer: any body gives settings or an error text, and the
// typed reads of what was kept give a value or the fallback.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdk/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RuntimeConfig config;
  if (RuntimeConfig::FromAnswer(std::string(reinterpret_cast<const char*>(data), size), config).empty()) {
    // The keys the game reads, of every type: a wrong type gives the fallback.
    for (const char* key : {"mlg", "bannerUrl", "a", ""}) {
      (void)config.GetBool(key, true);
      (void)config.GetString(key, "x");
      (void)config.GetFloat(key, 1.5);
      (void)config.GetInt(key, 7);
    }
  }
  return 0;
}
