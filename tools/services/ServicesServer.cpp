#include "tools/services/ServicesServer.h"

#include <httplib.h>

#include <thread>

#include "tools/services/ServicesState.h"

ServicesServer::ServicesServer() : _impl(std::make_unique<Impl>()) {}

ServicesServer::~ServicesServer() { Stop(); }

std::string ServicesServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

bool ServicesServer::Start(int port) {
  Stop();
  _impl->server = std::make_unique<httplib::Server>();
  ServicesRoutes::Install(*this, *_impl->server);
  // One request a connection: a stop then never waits for an idle keep-alive to time out.
  _impl->server->set_keep_alive_max_count(1);
  if (port == 0) {
    port = _impl->server->bind_to_any_port("127.0.0.1");
    if (port <= 0) return false;
  } else if (!_impl->server->bind_to_port("127.0.0.1", port)) {
    return false;
  }
  _port = port;
  _impl->thread = std::thread([server = _impl->server.get()] { server->listen_after_bind(); });
  return true;
}

bool ServicesServer::Run(int port) {
  Stop();
  _impl->server = std::make_unique<httplib::Server>();
  ServicesRoutes::Install(*this, *_impl->server);
  // One request a connection: a stop then never waits for an idle keep-alive to time out.
  _impl->server->set_keep_alive_max_count(1);
  if (!_impl->server->bind_to_port("127.0.0.1", port)) return false;
  _port = port;
  return _impl->server->listen_after_bind();
}

void ServicesServer::RequestStop() {
  if (_impl->server) _impl->server->stop();
}

void ServicesServer::Stop() {
  if (!_impl->server) return;
  // A stop that comes before the listener runs would be lost, and the join would hang.
  while (_impl->thread.joinable() && !_impl->server->is_running()) std::this_thread::yield();
  _impl->server->stop();
  if (_impl->thread.joinable()) _impl->thread.join();
  _impl->server.reset();
}

void ServicesServer::SetFault(const std::string& route, Fault fault) {
  std::lock_guard lock(_impl->lock);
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

std::vector<RecordedRequest> ServicesServer::Requests() const {
  std::lock_guard lock(_impl->lock);
  return _impl->requests;
}

size_t ServicesServer::CountRequests(const std::string& path) const {
  std::lock_guard lock(_impl->lock);
  size_t n = 0;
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
  _impl->batches.clear();
}
