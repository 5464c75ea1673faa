#pragma once
// The address a request counts against in the rate limits: its connection's, or, when the
// connection is the proxy's in front, the client's that the proxy names. A proxy appends the
// address it took the connection from to X-Forwarded-For, so only the last entry is its word;
// those before it are whatever the client wrote.
#include <string>

namespace ClientAddress {
// Longer than any IPv6 address written out with a zone.
constexpr size_t MaxLength = 64;

// `forwardedFor` is the header's text, or null when the request has none. A last entry that is
// no address (empty, too long, or with other than letters, digits, '.', ':', '%', '-', '_')
// leaves the connection's address.
std::string Of(const std::string& remote, const std::string& proxy, const std::string* forwardedFor);
}  // namespace ClientAddress
