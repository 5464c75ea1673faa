#pragma once
// The game's server over HTTP: the JSON API under /v1/ (players, levels, scores, boards;
// docs/server.md) and the services a released game already speaks (remote settings under
// /remote/v1/, the banner, its icon, the analytics collector). It keeps no state of its own:
// everything is in the store, so several of these can serve one database.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/httpd/HttpListener.h"
#include "server/LevelCatalog.h"
#include "server/Store.h"

struct ApiSettings {
  // Requests from one address in a minute, and new players from one address in an hour.
  int64_t AddressRequestsPerMinute = 600;
  int64_t AddressPlayersPerHour = 30;
  // Writes (uploads, scores, ratings, reports, names) of one player in a minute.
  int64_t PlayerWritesPerMinute = 30;
  // A level won in a minute is a few KiB; this holds ten minutes of input in every frame.
  size_t MaxReplayBytes = 16u << 20;
  std::optional<nlohmann::json> RemoteConfig;  // unset: ServiceAnswers::DefaultConfig
  // The address of a proxy in front (HAProxy on loopback): a request it passes on counts
  // against the last address its X-Forwarded-For names, not against the proxy's own.
  std::string Proxy;
  // Origins of pages that may call from a browser (the web build on a host of its own);
  // none: no CORS headers at all.
  std::vector<std::string> AllowedOrigins;
};

class ApiServer {
 public:
  ApiServer(ApiSettings settings, Store& store, const LevelCatalog& catalog);
  bool Start(const std::string& host, int port) { return _listener.Start(host, port); }
  bool Run(const std::string& host, int port) { return _listener.Run(host, port); }
  void RequestStop() { _listener.RequestStop(); }
  void Stop() { _listener.Stop(); }
  int Port() const { return _listener.Port(); }

  static constexpr int64_t MaxPageSize = 50;
  static constexpr int64_t BoardDepth = 100;  // the board lists its top 100
  static constexpr int64_t RanksAround = 5;   // a player's rank with this many each side

 private:
  void Install(httplib::Server& server);
  ApiSettings _settings;
  Store& _store;
  const LevelCatalog& _catalog;
  HttpListener _listener;
};
