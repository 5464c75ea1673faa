#include "bench/LoadClient.h"

#include <algorithm>
#include <chrono>
#include <thread>

void LoadStats::Answered(const std::string& route, double ms) {
  std::lock_guard<std::mutex> lock(_lock);
  _routes[route].Ms.push_back(ms);
}

void LoadStats::Retried(const std::string& route) {
  std::lock_guard<std::mutex> lock(_lock);
  ++_routes[route].Retried;
}

void LoadStats::Failed(const std::string& route) {
  std::lock_guard<std::mutex> lock(_lock);
  ++_routes[route].Failed;
}

std::map<std::string, RouteStats> LoadStats::Take() {
  std::lock_guard<std::mutex> lock(_lock);
  return _routes;
}

double Percentile(std::vector<double> ms, double p) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
}

LoadClient::LoadClient(const std::string& url, LoadStats& stats) : _client(url), _stats(stats) {
  _client.set_keep_alive(true);
  _client.set_connection_timeout(5, 0);
  _client.set_read_timeout(60, 0);
}

ApiAnswer LoadClient::Call(const std::string& route, const std::string& method, const std::string& path,
                           const std::string& body, const std::string& token, const std::string& key) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  if (!key.empty()) headers.emplace("Idempotency-Key", key);
  for (int attempt = 0; attempt < Tries; ++attempt) {
    if (attempt > 0) {
      _stats.Retried(route);
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
    const auto start = std::chrono::steady_clock::now();
    httplib::Result r = method == "GET"   ? _client.Get(path, headers)
                        : method == "PUT" ? _client.Put(path, headers, body, "application/json")
                                          : _client.Post(path, headers, body, "application/json");
    if (!r || r->status == 500 || r->status == 502 || r->status == 503 || r->status == 504) continue;
    _stats.Answered(route, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
  }
  _stats.Failed(route);
  return {};
}
