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
  // The score stand-in.
  struct Submission {
    std::string id, player, board, key;
    int64_t score = 0;
    int stars = 0;
    int looks = 0;
    std::string state = "queued", reason;
  };
  struct SharedLevel {
    std::string id, author, title, file, state = "proving";
    int looks = 0;
    std::map<std::string, int> ratings;  // player -> stars
  };
  std::vector<SharedLevel> levels;
  ScoreVerdict verdict;
  std::vector<Submission> submissions;
  std::map<std::string, std::string> players;  // token -> player id
};

struct ServicesRoutes {
  static void Install(ServicesServer& owner, httplib::Server& server);
  // The score stand-in's routes (ScoreRoutes.cpp).
  static void InstallScores(ServicesServer& owner, httplib::Server& server);
  // Records the request; true when the route is switched to a fault and that was answered.
  static bool Faulted(ServicesServer::Impl& s, const std::string& route, const httplib::Request& req,
                      httplib::Response& res);
};
