// The services configuration file: any text gives a configuration or one error naming where.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdk/ServicesConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServicesConfig config;
  std::string error;
  if (!ServicesConfig::Parse(std::string(reinterpret_cast<const char*>(data), size), config, error) && error.empty())
    __builtin_trap();
  return 0;
}
