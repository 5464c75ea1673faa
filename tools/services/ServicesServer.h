#pragma once
// The game's services on loopback, for play without a network and for tests:
//   POST /remote/v1/init  /remote/v1/auth/anonymous  /remote/v1/config,  GET /remote/v1/ping
//   POST /banner           the cross-promotion banner answer
//   GET  /icon.png         its icon, drawn in code
//   POST /collect          the analytics collector (a batch is accepted once, by its id)
//   /v1/players, /v1/scores, /v1/boards, /v1/levels   a small stand-in for the score server's players,
//                          wins and boards (docs/server.md): a win is "checked" after a number
//                          of looks, with the verdict a test sets, and never played again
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
  std::string Key = {};            // Idempotency-Key
  std::string Authorization = {};  // the header as sent
};

// The score stand-in's shared levels: each is published (or refused, as a test sets) after its
// state has been looked at once, never proven by playing it.
// What the score stand-in makes of every win: its state once it has been looked at `Looks`
// times (0: at once, in the answer to the submission).
struct ScoreVerdict {
  std::string State = "verified";
  std::string Reason = {};
  int Looks = 1;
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

  // Routes: "init", "auth", "ping", "config", "banner", "icon", "collect", and the score
  // stand-in's "players", "scores" (the submission), "score" (its state), "board", "mine",
  // "upload", "levels" (the lists), "level" (one level's state), "file", "rating".
  void SetFault(const std::string& route, Fault fault);
  // What /remote/v1/config hands out; {"mlg": true, "bannerUrl": BaseUrl() + "/banner"} by default.
  void SetRemoteConfig(nlohmann::json config);
  // The banner answer; by default a game of ours with its icon on this server.
  void SetBanner(nlohmann::json banner);

  void SetScoreVerdict(ScoreVerdict verdict);
  // Submissions the score stand-in holds (a key sent again is not a second one).
  size_t Submissions() const;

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
