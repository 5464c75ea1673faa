#include "server/Cors.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

namespace Cors {

std::string Refusal(std::string_view origin) {
  const size_t sep = origin.find("://");
  const std::string_view scheme = origin.substr(0, sep);
  if (sep == std::string_view::npos || (scheme != "http" && scheme != "https"))
    return "an origin is http://HOST[:PORT] or https://HOST[:PORT]";
  std::string_view rest = origin.substr(sep + 3);
  // A bracketed IPv6 address holds colons of its own.
  const size_t hostEnd = rest.starts_with('[') ? rest.find(']') + 1 : rest.find(':');
  const std::string_view host = rest.substr(0, hostEnd == 0 ? std::string_view::npos : hostEnd);
  const std::string_view port = host.size() < rest.size() ? rest.substr(host.size()) : std::string_view();
  const bool bracketed = host.size() >= 3 && host.front() == '[' && host.back() == ']';
  const std::string_view letters = bracketed ? "0123456789abcdef:.[]" : "abcdefghijklmnopqrstuvwxyz0123456789.-";
  if (host.empty() || (host.front() == '[' && !bracketed) || host.find_first_not_of(letters) != std::string_view::npos)
    return "an origin's host is in lower case, as browsers send it, with no path, user or '*'";
  if (!port.empty() && (port.size() < 2 || port.size() > 6 || port.front() != ':' ||
                        port.find_first_not_of("0123456789", 1) != std::string_view::npos))
    return "an origin's port is ':' and a number, with nothing after it";
  return {};
}

void Install(httplib::Server& server, const std::vector<std::string>& origins) {
  if (origins.empty()) return;
  auto allowed = [list = std::make_shared<const std::vector<std::string>>(origins)](const httplib::Request& req) {
    if (!req.has_header("Origin")) return false;
    return std::find(list->begin(), list->end(), req.get_header_value("Origin")) != list->end();
  };
  // Every answer, the rate limit's and the errors' too, so that the page can read why.
  server.set_post_routing_handler([allowed](const httplib::Request& req, httplib::Response& res) {
    // The answer differs by the asking origin: a cache in between must keep one per origin.
    res.set_header("Vary", "Origin");
    if (allowed(req)) res.set_header("Access-Control-Allow-Origin", req.get_header_value("Origin"));
  });
  // A preflight from any other origin gets no permission, and the browser keeps the page out.
  server.Options(".*", [allowed](const httplib::Request& req, httplib::Response& res) {
    res.status = 204;
    if (!allowed(req) || !req.has_header("Access-Control-Request-Method")) return;
    res.set_header("Access-Control-Allow-Methods", AllowedMethods);
    res.set_header("Access-Control-Allow-Headers", AllowedHeaders);
    res.set_header("Access-Control-Max-Age", std::to_string(MaxAgeSeconds));
  });
}

}  // namespace Cors
