#pragma once
// A simulated player's connection to the game's server through its proxy, with the latency of
// every answered request kept by route. A try that gets no answer, the proxy's word that no
// server answered (502, 503, 504) or a store too busy to write (500) is tried again: every
// write the load makes is safe to repeat (a score by its Idempotency-Key).
#include <httplib.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct RouteStats {
  std::vector<double> Ms;  // answered requests' latencies, in milliseconds
  int Retried = 0;         // tries that got no answer worth keeping
  int Failed = 0;          // requests that got none after every try
};

class LoadStats {
 public:
  void Answered(const std::string& route, double ms);
  void Retried(const std::string& route);
  void Failed(const std::string& route);
  std::map<std::string, RouteStats> Take();

 private:
  std::mutex _lock;
  std::map<std::string, RouteStats> _routes;
};

// The value below which a share `p` (0.5, 0.99) of `ms` lies; 0 for none.
double Percentile(std::vector<double> ms, double p);

struct ApiAnswer {
  int Status = 0;  // 0: none after every try
  nlohmann::json Body;
};

class LoadClient {
 public:
  LoadClient(const std::string& url, LoadStats& stats);
  // `route` names the request in the figures ("GET /v1/scores/ID").
  ApiAnswer Call(const std::string& route, const std::string& method, const std::string& path,
                 const std::string& body = "{}", const std::string& token = "", const std::string& key = "");
  static constexpr int Tries = 8;

 private:
  httplib::Client _client;
  LoadStats& _stats;
};
