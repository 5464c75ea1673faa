// The X-Forwarded-For header of a request from the proxy: the address counted is the proxy's
// own or a short address text the header ends with, never one of the client's earlier entries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/ClientAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string header(reinterpret_cast<const char*>(data), size);
  const std::string proxy = "127.0.0.1";
  const std::string counted = ClientAddress::Of(proxy, proxy, &header);
  if (counted == proxy) return 0;
  if (counted.empty() || counted.size() > ClientAddress::MaxLength || counted.find(',') != std::string::npos ||
      header.rfind(counted) == std::string::npos ||
      header.find_first_not_of(" \t", header.rfind(counted) + counted.size()) != std::string::npos)
    __builtin_trap();
  return 0;
}
