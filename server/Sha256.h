#pragma once
// SHA-256 and random bytes, both from OpenSSL's vetted implementation (the server only: the
// game never links it).
#include <cstddef>
#include <string>
#include <string_view>

namespace Crypto {
// The digest of `bytes` as 64 lowercase hexadecimal characters.
std::string Sha256Hex(std::string_view bytes);
// `count` bytes from the system's cryptographic generator, as 2 * count hexadecimal characters.
std::string RandomHex(size_t count);
}  // namespace Crypto
