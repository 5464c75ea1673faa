// A --db connection URI and what libpq and the server answer with: any bytes as a URI give a
// redacted form whose every password is the mark, and any message scrubbed of the URI's
// passwords holds none of them, on one bounded line; any bytes as a result's value of any
// type read without fault. The input is a URI, a NUL, then a message (the URI again without).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/storage/PgText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string uri = input.substr(0, nul);
  const std::string message = nul == std::string::npos ? uri : input.substr(nul + 1);
  const std::vector<std::string> secrets = PgText::Secrets(uri);
  const std::vector<std::string> left = PgText::Secrets(PgText::Redacted(uri));
  if (!left.empty() && left != std::vector<std::string>{"***"}) __builtin_trap();
  const std::string scrubbed = PgText::Scrubbed(message, secrets);
  if (scrubbed.find_first_of("\n\r\t") != std::string::npos || scrubbed.size() > 503) __builtin_trap();
  for (const std::string& s : secrets) {
    if (s.empty()) __builtin_trap();
    // A secret with a star in it can be met again across the mark, not the password shown;
    // one with a line break cannot be in one line (PgTextTest has it go all the same).
    if (s.find_first_of("*\n\r\t") != std::string::npos) continue;
    if (scrubbed.find(s) != std::string::npos) __builtin_trap();
  }
  for (uint32_t type : {16u, 20u, 21u, 23u, 26u, 700u, 701u, 1700u, 25u, 17u}) PgText::Value(type, message);
  return 0;
}
