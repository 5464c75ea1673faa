// The sound-length reader: WAV and Ogg headers of any bytes give a length that is a number
// of seconds, not below zero, or an error text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  float seconds = 0;
  std::string error;
  if (ClipLengthOf(bytes, seconds, error)) {
    if (!std::isfinite(seconds) || seconds < 0) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
