// slingshot-services: the game's services on loopback, for play and for trying failures.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/services/ServicesServer.h"

namespace {
const char* const Usage =
    "usage: slingshot-services [--port N] [--fail ROUTE=HOW]... [--mlg true|false]\n"
    "  --port N          listen on 127.0.0.1:N (default 8790)\n"
    "  --fail ROUTE=HOW  ROUTE: init auth ping config banner icon collect, and the score\n"
    "                    stand-in's players scores score board mine upload levels level\n"
    "                    file rating\n"
    "                    HOW: STATUS (an HTTP error, e.g. 500), slow:MS, badjson, array,\n"
    "                    oversized, hugeimage\n"
    "  --mlg true|false  the remote switch handed out (default true)\n";

// Fills `f` from the text after the '=' and returns false when a number is out of range. Text that
// matches no keyword is read as an HTTP status.
bool ParseFault(std::string_view how, Fault& f) {
  if (how == "badjson") f.Kind = FaultKind::BadJson;
  else if (how == "array") f.Kind = FaultKind::JsonArray;
  else if (how == "oversized") f.Kind = FaultKind::Oversized;
  else if (how == "hugeimage") f.Kind = FaultKind::HugeImage;
  else if (how.rfind("slow:", 0) == 0) {
    f.Kind = FaultKind::Slow;
    // atoi gives 0 for text that is not a number, so "slow:" and "slow:abc" are refused while
    // "slow:250" waits 250 ms.
    f.DelayMs = std::atoi(std::string(how.substr(5)).c_str());
    return f.DelayMs > 0;
  } else {
    f.Kind = FaultKind::HttpError;
    f.Status = std::atoi(std::string(how).c_str());
    // "503" passes; "200" is refused, and so is a misspelt keyword, which reads as 0.
    return f.Status >= 400 && f.Status <= 599;
  }
  return true;
}

// The signal handlers are plain functions and cannot capture `server`, so they reach it through
// this pointer.
ServicesServer* g_server = nullptr;
}  // namespace

int main(int argc, char** argv) {
  ServicesServer server;
  int port = 8790;
  bool mlg = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // An option that comes last without its value fails this test and ends in the usage text with
    // exit code 2.
    if ((a == "--port" || a == "--fail" || a == "--mlg") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--port") {
        port = std::atoi(v.c_str());
        // The comma expression prints first and then yields 2 as the exit code.
        if (port <= 0 || port > 65535) return std::fprintf(stderr, "slingshot-services: bad port '%s'\n", v.c_str()), 2;
      } else if (a == "--mlg") {
        mlg = v == "true";
      } else {
        // Splits at the first '=': "banner=slow:250" gives the route "banner" and the fault
        // "slow:250".
        size_t eq = v.find('=');
        Fault f;
        if (eq == std::string::npos || !ParseFault(std::string_view(v).substr(eq + 1), f))
          return std::fprintf(stderr, "slingshot-services: bad --fail '%s'\n%s", v.c_str(), Usage), 2;
        server.SetFault(v.substr(0, eq), f);
      }
    } else {
      std::fputs(Usage, a == "--help" ? stdout : stderr);
      return a == "--help" ? 0 : 2;
    }
  }
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  // Replaces the server's default config, so the banner address is fixed to this port instead of
  // following the Host header.
  server.SetRemoteConfig({{"mlg", mlg}, {"bannerUrl", base + "/banner"}});
  // Must be set before the handlers are installed, as they use it unchecked.
  g_server = &server;
  std::signal(SIGINT, [](int) { g_server->RequestStop(); });
  std::signal(SIGTERM, [](int) { g_server->RequestStop(); });
  std::printf("slingshot-services: serving on %s\n", base.c_str());
  // Run blocks, so without the flush a piped reader might not see the line until the server ends.
  std::fflush(stdout);
  if (!server.Run(port)) return std::fprintf(stderr, "slingshot-services: cannot listen on %s\n", base.c_str()), 1;
  return 0;
}
