#pragma once
// What the services server keeps between requests. Private to the server.
#include <httplib.h>

#include <map>
#include <optional>
#include <set>

#include "platform/httpd/HttpListener.h"
#include "tools/services/ServicesServer.h"

struct ServicesServer::Impl {
  mutable std::mutex lock;
  std::unique_ptr<HttpListener> listener;
  std::map<std::string, Fault> faults;
  std::optional<nlohmann::json> remoteConfig;  // unset: the default, which names this server
  std::optional<nlohmann::json> banner;
  std::vector<RecordedRequest> requests;
  std::vector<nlohmann::json> collected;
  std::set<std::string> batches;  // batch ids accepted, so a resent batch counts once
  std::set<std::string> tokens;   // issued by anonymous sign-in
  uint64_t nextPlayer = 0;
};

struct ServicesRoutes {
  static void Install(ServicesServer& owner, httplib::Server& server);
};
