#pragma once
// An HTTP server's life: routes installed on a fresh server, bound to a host and port, served
// in a thread of its own or on the caller's, stopped. The local services server of the tests
// and the game's server both run on it; the routes are theirs.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class HttpListener {
 public:
  using InstallFn = std::function<void(httplib::Server&)>;
  explicit HttpListener(InstallFn install);
  ~HttpListener();
  HttpListener(const HttpListener&) = delete;
  HttpListener& operator=(const HttpListener&) = delete;

  // Listens on `host`:`port` in a thread of its own; port 0 takes any free port.
  bool Start(const std::string& host, int port);
  // Serves on the calling thread until RequestStop; false when it cannot listen.
  bool Run(const std::string& host, int port);
  // Only tells the listener to stop: safe from a signal handler's thread of control.
  void RequestStop();
  // Stops listening and waits for the thread; new connections are refused until a new Start.
  void Stop();
  int Port() const { return _port; }

 private:
  bool Bind(const std::string& host, int port);
  InstallFn _install;
  std::unique_ptr<httplib::Server> _server;
  std::thread _thread;
  std::atomic<bool> _listened{false};  // the listening thread has returned
  int _port = 0;
};
