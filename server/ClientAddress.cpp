#include "server/ClientAddress.h"

std::string ClientAddress::Of(const std::string& remote, const std::string& proxy, const std::string* forwardedFor) {
  if (proxy.empty() || remote != proxy || !forwardedFor) return remote;
  const size_t comma = forwardedFor->rfind(',');
  std::string last = forwardedFor->substr(comma == std::string::npos ? 0 : comma + 1);
  const size_t first = last.find_first_not_of(" \t");
  if (first == std::string::npos) return remote;
  last = last.substr(first, last.find_last_not_of(" \t") - first + 1);
  if (last.size() > MaxLength ||
      last.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:%-_") != std::string::npos)
    return remote;
  return last;
}
