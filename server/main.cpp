// slingshot-server: leaderboards whose every score is proven by playing its replay again, and
// players' levels published once proven winnable, on one SQLite file or a PostgreSQL database
// (docs/server.md).
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/GameApp.h"
#include "app/ProcessLevelProver.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"
#include "server/ApiServer.h"
#include "server/Cors.h"
#include "server/LevelCatalog.h"
#include "server/Stores.h"
#include "server/Verifier.h"

namespace {
const char* const Usage =
    "usage: slingshot-server --db FILE|URI [options]\n"
    "  --db FILE             the SQLite database (made when missing, migrated at start)\n"
    "  --db postgresql://USER@HOST:PORT/NAME  a PostgreSQL database (a libpq URI, migrated at start)\n"
    "  --listen HOST:PORT    where to serve (default 127.0.0.1:8791, loopback only)\n"
    "  --content DIR         the game's content (default: found as the game finds it)\n"
    "  --game PROGRAM        the game, run headless to verify (default: slingshot beside this)\n"
    "  --workers N           verifying workers (default 1; 0: serve only, leaving the jobs to others)\n"
    "  --worker-only         verify only: no HTTP, for workers apart from the servers on one database\n"
    "  --worker-cpu S        a worker's CPU seconds (default 600)\n"
    "  --worker-memory MIB   a worker's address space in MiB (default 2048)\n"
    "  --remote-config FILE  the remote settings handed out (a JSON object)\n"
    "  --player-writes N     writes a player may make in a minute (default 30)\n"
    "  --address-requests N  requests an address may make in a minute (default 600)\n"
    "  --address-players N   players an address may make in an hour (default 30)\n"
    "  --proxy ADDRESS       a proxy in front, whose X-Forwarded-For names the client\n"
    "  --allow-origin ORIGIN a web page's origin (https://HOST[:PORT]) that may call from a browser; repeatable\n";

// SIGINT and SIGTERM, blocked in every thread and taken by the main thread alone: a handler
// would run on whichever thread the kernel picks, and pause() on the main one waits on (a
// signal caught by an HTTP or worker thread, or one that came before pause(), left the server
// running after it was asked to stop).
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

void AwaitStopSignal() {
  const sigset_t set = StopSignals();
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
}

bool Number(std::string_view text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  out = std::strtol(std::string(text).c_str(), nullptr, 10);
  return out >= low && out <= high;
}

// The game beside this program, in the games folder beside it (installed under /usr), or in
// the folder above (the build tree).
std::string FindGame() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(ProcessLevelProver::ThisProgram()).parent_path();
  for (const fs::path& p : {dir / "slingshot", dir.parent_path() / "games" / "slingshot", dir.parent_path() / "slingshot"}) {
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "slingshot-server: %s\n", what.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  // Before any thread starts, so that every thread inherits it.
  const sigset_t stopSignals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::string db, listen = "127.0.0.1:8791", remoteConfig;
  AppOptions content;
  VerifierSettings verifier;
  ApiSettings api;
  bool workerOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") return std::fputs(Usage, stdout), 0;
    if (a == "--worker-only") {
      workerOnly = true;
      continue;
    }
    if (i + 1 >= argc) return std::fprintf(stderr, "slingshot-server: unknown or incomplete '%s'\n%s", argv[i], Usage), 2;
    const std::string v = argv[++i];
    long n = 0;
    auto bad = [&] { return std::fprintf(stderr, "slingshot-server: bad %s '%s'\n", argv[i - 1], v.c_str()), 2; };
    if (a == "--db") db = v;
    else if (a == "--listen") listen = v;
    else if (a == "--content") content.contentDir = v;
    else if (a == "--game") verifier.Game = v;
    else if (a == "--remote-config") remoteConfig = v;
    else if (a == "--workers") {
      if (!Number(v, 0, 64, n)) return bad();
      verifier.Workers = static_cast<int>(n);
    } else if (a == "--worker-cpu") {
      if (!Number(v, 1, 86400, n)) return bad();
      verifier.Limits.CpuSeconds = static_cast<uint64_t>(n);
    } else if (a == "--worker-memory") {
      if (!Number(v, 64, 1 << 20, n)) return bad();
      verifier.Limits.MemoryBytes = static_cast<uint64_t>(n) << 20;
    } else if (a == "--player-writes") {
      if (!Number(v, 1, 1000000, n)) return bad();
      api.PlayerWritesPerMinute = n;
    } else if (a == "--address-requests") {
      if (!Number(v, 1, 1000000, n)) return bad();
      api.AddressRequestsPerMinute = n;
    } else if (a == "--address-players") {
      if (!Number(v, 1, 1000000, n)) return bad();
      api.AddressPlayersPerHour = n;
    } else if (a == "--proxy") {
      if (v.empty()) return bad();
      api.Proxy = v;
    } else if (a == "--allow-origin") {
      if (const std::string why = Cors::Refusal(v); !why.empty())
        return std::fprintf(stderr, "slingshot-server: bad --allow-origin '%s': %s\n", v.c_str(), why.c_str()), 2;
      api.AllowedOrigins.push_back(v);
    } else {
      return std::fprintf(stderr, "slingshot-server: unknown option '%s'\n%s", argv[i - 1], Usage), 2;
    }
  }
  if (db.empty()) return std::fprintf(stderr, "slingshot-server: --db FILE or --db URI is needed\n%s", Usage), 2;
  if (const std::string why = Stores::Unsupported(db); !why.empty()) return Fail(why);
  if (workerOnly && verifier.Workers == 0)
    return std::fprintf(stderr, "slingshot-server: --worker-only with --workers 0 has nothing to do\n"), 2;
  const size_t colon = listen.rfind(':');
  long port = 0;
  if (colon == std::string::npos || colon == 0 || !Number(std::string_view(listen).substr(colon + 1), 0, 65535, port))
    return std::fprintf(stderr, "slingshot-server: --listen is HOST:PORT, not '%s'\n", listen.c_str()), 2;
  const std::string host = listen.substr(0, colon);

  std::string error;
  if (!ResolveContent(content, error)) return Fail(error);
  // A server that does no jobs runs no game.
  if (verifier.Game.empty() && verifier.Workers > 0) verifier.Game = FindGame();
  if (verifier.Game.empty() && verifier.Workers > 0) return Fail("cannot find the game to verify with; name it with --game");
  verifier.ContentDir = content.contentDir;
  verifier.Scene = std::filesystem::absolute(content.scene).string();
  if (!remoteConfig.empty()) {
    std::string text, why;
    if (!TextFile::Read(remoteConfig, TextFile::ConfigLimit, text, why) || !JsonDepthAllowed(text, why))
      return Fail(remoteConfig + ": " + why);
    nlohmann::json config = nlohmann::json::parse(text, nullptr, false);
    if (!config.is_object()) return Fail(remoteConfig + ": the remote settings must be a JSON object");
    api.RemoteConfig = std::move(config);
  }

  LevelCatalog catalog;
  if (!catalog.Load(verifier.Scene, error)) return Fail(error);
  auto openStore = [db](std::string& why) { return Stores::Open(db, why); };
  std::unique_ptr<Store> store = openStore(error);
  if (!store) return Fail(error);
  Verifier workers(verifier, catalog, openStore);
  if (!workers.Start(error)) return Fail(error);

  if (workerOnly) {
    std::printf("slingshot-server: verifying with %d workers, serving nothing\n", verifier.Workers);
    std::fflush(stdout);
    AwaitStopSignal();
    workers.Stop();
    return 0;
  }
  ApiServer server(api, *store, catalog);
  // The port is bound before this line, so a script that waits for it can connect at once.
  if (!server.Start(host, static_cast<int>(port))) return Fail("cannot listen on " + listen);
  std::printf("slingshot-server: serving on http://%s:%d with %zu levels of the game, %d workers\n", host.c_str(),
              server.Port(), catalog.Count(), verifier.Workers);
  std::fflush(stdout);
  AwaitStopSignal();
  server.Stop();
  workers.Stop();
  return 0;
}
