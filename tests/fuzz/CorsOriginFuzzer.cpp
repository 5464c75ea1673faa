// An origin --allow-origin names: never a crash, and one taken is only a scheme and a host
// (and a port) in the letters a browser's Origin header carries, so it can never be `*`, a
// path, a user or a second header.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Cors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string origin(reinterpret_cast<const char*>(data), size);
  if (!Cors::Refusal(origin).empty()) return 0;
  const size_t sep = origin.find("://");
  if (sep == std::string::npos || (origin.compare(0, sep, "http") != 0 && origin.compare(0, sep, "https") != 0) ||
      sep + 3 == origin.size() || origin.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-:[]", sep + 3) != std::string::npos)
    __builtin_trap();
  return 0;
}
