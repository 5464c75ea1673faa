#include "tools/services/ServicesServer.h"

#include <httplib.h>

#include "tools/services/ServicesState.h"

ServicesServer::ServicesServer() : _impl(std::make_unique<Impl>()) {
  _impl->listener = std::make_unique<HttpListener>([this](httplib::Server& server) { ServicesRoutes::Install(*this, server); });
}

ServicesServer::~ServicesServer() { Stop(); }

std::string ServicesServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

bool ServicesServer::Start(int port) {
  if (!_impl->listener->Start("127.0.0.1", port)) return false;
  _port = _impl->listener->Port();
  return true;
}

bool ServicesServer::Run(int port) {
  _port = port;
  return _impl->listener->Run("127.0.0.1", port);
}

void ServicesServer::RequestStop() { _impl->listener->RequestStop(); }

void ServicesServer::Stop() { _impl->listener->Stop(); }

void ServicesServer::SetFault(const std::string& route, Fault fault) {
  std::lock_guard lock(_impl->lock);
  // Keyed by route name such as "banner", not by path. Setting FaultKind::None brings the normal
  // answer back.
  _impl->faults[route] = fault;
}

void ServicesServer::SetRemoteConfig(nlohmann::json config) {
  std::lock_guard lock(_impl->lock);
  _impl->remoteConfig = std::move(config);
}

void ServicesServer::SetBanner(nlohmann::json banner) {
  std::lock_guard lock(_impl->lock);
  _impl->banner = std::move(banner);
}

void ServicesServer::SetScoreVerdict(ScoreVerdict verdict) {
  std::lock_guard lock(_impl->lock);
  _impl->verdict = std::move(verdict);
}

size_t ServicesServer::Submissions() const {
  std::lock_guard lock(_impl->lock);
  return _impl->submissions.size();
}

std::vector<RecordedRequest> ServicesServer::Requests() const {
  std::lock_guard lock(_impl->lock);
  // Returns a copy made under the lock, so the caller can read it while handlers go on recording.
  return _impl->requests;
}

size_t ServicesServer::CountRequests(const std::string& path) const {
  std::lock_guard lock(_impl->lock);
  size_t n = 0;
  // Compares the full path, such as "/banner", not the route name.
  for (const auto& r : _impl->requests) n += r.Path == path;
  return n;
}

std::vector<nlohmann::json> ServicesServer::CollectedEvents() const {
  std::lock_guard lock(_impl->lock);
  return _impl->collected;
}

void ServicesServer::ClearRecords() {
  std::lock_guard lock(_impl->lock);
  _impl->requests.clear();
  _impl->collected.clear();
  // Forgetting the ids lets an earlier batch be accepted again. Tokens, the player count, faults
  // and set answers stay.
  _impl->batches.clear();
}
