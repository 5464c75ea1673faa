#pragma once
// Pages of other origins that may reach the server from a browser: the web build of the game
// served from its own host. Only the origins named are answered, each by name; the game sends
// no cookies, so no origin is ever allowed credentials, and `*` is never an answer.
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
class Server;
}

namespace Cors {
// Exactly what the game's client sends: its methods, and the headers no browser lets a page
// send to another origin unasked.
inline constexpr const char* AllowedMethods = "GET, POST";
inline constexpr const char* AllowedHeaders = "Authorization, Content-Type, Idempotency-Key";
// How long a browser keeps a preflight's answer, in seconds: one preflight per route and
// ten minutes of play, not one per request, each of which counts against the address's rate.
inline constexpr int MaxAgeSeconds = 600;

// Empty when `origin` is one as a browser sends it (`http://host` or `https://host:port`, in
// lower case, no path), else why not.
std::string Refusal(std::string_view origin);
// Answers preflights (OPTIONS) and marks every answer for a request from one of `origins`;
// with none it installs nothing, and the server sends no CORS headers at all.
void Install(httplib::Server& server, const std::vector<std::string>& origins);
}  // namespace Cors
