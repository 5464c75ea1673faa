// The address a request is counted against: behind the proxy, the last entry of its
// X-Forwarded-For, which is the proxy's own word; never what a client wrote itself.
#include "server/ClientAddress.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ClientAddressTest, OnlyTheProxysLastEntryNamesTheClient) {
  const std::string proxy = "127.0.0.1";
  const struct {
    const char* what;
    std::string remote, proxy;
    std::optional<std::string> header;  // none: not sent
    std::string counted;
  } cases[] = {
      {"no proxy: the header is anyone's", "203.0.113.9", "", "198.51.100.1", "203.0.113.9"},
      {"not from the proxy", "203.0.113.9", proxy, "198.51.100.1", "203.0.113.9"},
      {"from the proxy without the header", proxy, proxy, std::nullopt, proxy},
      {"one entry", proxy, proxy, "198.51.100.1", "198.51.100.1"},
      {"the client's own entries before the proxy's", proxy, proxy, "10.0.0.1, 10.0.0.2,198.51.100.1", "198.51.100.1"},
      {"spaces and tabs around it", proxy, proxy, "10.0.0.1, \t198.51.100.1 \t", "198.51.100.1"},
      {"IPv6 with a zone", proxy, proxy, "fe80::1%eth0", "fe80::1%eth0"},
      {"empty", proxy, proxy, "", proxy},
      {"an empty last entry", proxy, proxy, "198.51.100.1, ", proxy},
      {"not an address", proxy, proxy, "198.51.100.1; drop", proxy},
      {"too long", proxy, proxy, std::string(65, '1'), proxy},
      {"as long as may be", proxy, proxy, std::string(64, '1'), std::string(64, '1')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ClientAddress::Of(c.remote, c.proxy, c.header ? &*c.header : nullptr), c.counted);
  }
}

}  // namespace
