#include "platform/httpd/HttpListener.h"

#include <httplib.h>

HttpListener::HttpListener(InstallFn install) : _install(std::move(install)) {}

HttpListener::~HttpListener() { Stop(); }

bool HttpListener::Bind(const std::string& host, int port) {
  Stop();
  _server = std::make_unique<httplib::Server>();
  _install(*_server);
  // One request a connection: a stop then never waits for an idle keep-alive to time out.
  _server->set_keep_alive_max_count(1);
  if (port == 0) {
    port = _server->bind_to_any_port(host);
    if (port <= 0) return false;
  } else if (!_server->bind_to_port(host, port)) {
    return false;
  }
  _port = port;
  return true;
}

bool HttpListener::Start(const std::string& host, int port) {
  if (!Bind(host, port)) return false;
  _listened = false;
  _thread = std::thread([this, server = _server.get()] {
    server->listen_after_bind();
    _listened = true;
  });
  return true;
}

bool HttpListener::Run(const std::string& host, int port) { return Bind(host, port) && _server->listen_after_bind(); }

void HttpListener::RequestStop() {
  if (_server) _server->stop();
}

void HttpListener::Stop() {
  if (!_server) return;
  // A stop that comes before the listener runs would be lost, and the join would hang; one
  // that comes after it has ended (RequestStop) has nothing to wait for.
  while (_thread.joinable() && !_server->is_running() && !_listened) std::this_thread::yield();
  _server->stop();
  if (_thread.joinable()) _thread.join();
  _server.reset();
}
