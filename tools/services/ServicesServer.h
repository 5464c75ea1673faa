#pragma once
// The game's services on loopback, for play without a network and for tests:
//   POST /remote/v1/init  /remote/v1/auth/anonymous  /remote/v1/config,  GET /remote/v1/ping
//   POST /banner           the cross-promotion banner answer
//   GET  /icon.png         its icon, drawn in code
//   POST /collect          the analytics collector (a batch is accepted once, by its id)
// Each route can be switched to fail in one of the ways a real network does.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

enum class FaultKind {
  None,
  HttpError,  // answer with `Status`
  Slow,       // wait `DelayMs` before the normal answer
  BadJson,    // a body that is not JSON
  JsonArray,  // JSON, but an array where an object is expected
  Oversized,  // a body far over any client's cap
  HugeImage,  // (icon) a PNG that claims 40000 x 40000 pixels
  Body,       // `Body` as it is, as JSON: an answer too deep or too wide to build as a json value
};

struct Fault {
  FaultKind Kind = FaultKind::None;
  int Status = 500;
  int DelayMs = 0;
  std::string Body = {};
};

struct RecordedRequest {
  std::string Method;
  std::string Path;
  std::string ContentType;
  std::string Body;
};

class ServicesServer {
 public:
  ServicesServer();
  ~ServicesServer();
  ServicesServer(const ServicesServer&) = delete;

  // Listens on 127.0.0.1 in a thread of its own; port 0 takes any free port.
  bool Start(int port = 0);
  // Stops listening: new connections are refused until Start is called again.
  void Stop();
  // Ends Run from a signal handler: only tells the listener to stop.
  void RequestStop();
  // Serves on the calling thread until RequestStop (the command-line tool).
  bool Run(int port);
  int Port() const { return _port; }
  std::string BaseUrl() const;  // "http://127.0.0.1:PORT"

  // Routes: "init", "auth", "ping", "config", "banner", "icon", "collect".
  void SetFault(const std::string& route, Fault fault);
  // What /remote/v1/config hands out; {"mlg": true, "bannerUrl": BaseUrl() + "/banner"} by default.
  void SetRemoteConfig(nlohmann::json config);
  // The banner answer; by default a game of ours with its icon on this server.
  void SetBanner(nlohmann::json banner);

  std::vector<RecordedRequest> Requests() const;
  size_t CountRequests(const std::string& path) const;
  // The events the collector accepted, in order.
  std::vector<nlohmann::json> CollectedEvents() const;
  void ClearRecords();

  struct Impl;  // the server's state, shared with its routes

 private:
  friend struct ServicesRoutes;
  std::unique_ptr<Impl> _impl;
  int _port = 0;
};
