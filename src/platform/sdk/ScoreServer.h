#pragma once
// The game's side of the score server (docs/server.md): the player's identity, made on first
// contact and kept in the data folder; wins sent as their replays, queued on disk first so
// that none is lost when no answer comes, and sent again later under the same key; the state
// of the wins of this run, followed until the server has checked them and the player's rank
// is known; and a board's top entries with the player's own.
//
// Nothing here waits: requests go through HttpClient and their answers come in at the start
// of a frame. Without a server configured the system is not added, and the game says offline.
//
// The identity file (`player.json`, mode 0600) holds the token that signs the player's writes;
// it is sent only in the Authorization header, never logged and never traced.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Host.h"
#include "platform/sdk/ScoreAnswers.h"
#include "platform/sdk/ScoreQueue.h"

struct HttpResponse;

class ScoreServer : public HostSystem {
 public:
  struct Options {
    std::string BaseUrl;  // "http://127.0.0.1:8791", without the "/v1"
    std::string DataDir;  // the identity file and the queue's folder ("scores") are in it
    double PollSeconds = 1;        // real time between looks at a win the server is checking
    double FirstRetrySeconds = 1;  // back-off after no answer, doubled each time...
    double MaxRetrySeconds = 60;   // ...up to this
    // How often an empty queue is looked at again: another copy of the game may have added to
    // it. A win of this run is sent at once.
    double IdleSeconds = 5;
    // Watching a win's check ends after this many looks (the server's own bound on a replay's
    // check is 5 minutes, three times over); the win stays on the server and its board.
    int MaxPolls = 1200;
  };
  explicit ScoreServer(Options options);

  static ScoreServer* Instance();

  enum class Phase {
    Sending,   // on its way (or waiting for the player's identity)
    Queued,    // no answer came: kept in the queue, sent again later
    Checking,  // the server has it and is playing it again
    Verified,  // on the board; Rank says where once known (0: not yet)
    Refused,   // Reason says why
    Unknown,   // no win of this run has that key
  };
  struct Status {
    Phase State = Phase::Unknown;
    int Rank = 0;
    std::string Reason;  // the server's code ("not-a-win", ...) or why it was not kept
    std::string Board;
  };

  // Queues the win's replay and sends it; its key, to ask for its state. A win that cannot be
  // queued (the queue full, the disk) is kept in memory and sent while this run lasts.
  std::string Submit(const std::string& replay);
  Status StatusOf(const std::string& key) const;

  // A board's page as last fetched for the screen; `Loading` while the answer is on its way.
  struct BoardView {
    std::string Board;
    bool Loading = false;
    std::string Error;  // why the last fetch failed
    std::vector<BoardEntry> Top;
    std::optional<BoardEntry> Mine;
  };
  // Fetches the top `size` of `board` (its first page, which the server counts from 0) (a name the server knows: "game-N", a full board name or
  // a level's id) and the player's entry when the player has an identity.
  void RequestBoard(const std::string& board, int size = 10);
  const BoardView& Board() const { return _board; }

  bool HasIdentity() const { return _identity.has_value(); }
  // Starts making the player's identity when there is none (the levels' client signs its
  // uploads and ratings with it); true once there is one.
  bool EnsureIdentity();
  // The headers of a request the player signs: JSON, and the token when there is one.
  std::vector<std::pair<std::string, std::string>> Authorized() const;
  const ScoreQueue& Queue() const { return _queue; }
  const std::string& BaseUrl() const { return _options.BaseUrl; }
  // Looks at the queue on the next frame instead of after the back-off (tests, a new win).
  void Nudge() { _nextSend = _nextLook = 0; }

  void OnAfterUpdate() override;

 private:
  struct Watched {
    Status Shown;
    std::string SubmissionId;
    double NextPoll = 0;
    int Polls = 0;
    bool Polling = false;
    bool Kept = true;      // in the queue, as opposed to held only in memory
    std::string Replay;    // of a win that could not be queued
  };
  void LoadIdentity();
  void Register();
  void SendNext(double now);
  void Sent(const std::string& key, const HttpResponse& answer);
  void Poll(const std::string& key, Watched& w, double now);
  void FetchRank(const std::string& key);
  void Backoff(double now, const std::string& why);
  std::string Url(const std::string& path) const { return _options.BaseUrl + path; }

  Options _options;
  ScoreQueue _queue;
  std::string _identityFile;
  std::optional<PlayerIdentity> _identity;
  bool _registering = false;
  bool _sending = false;
  bool _failing = false;
  double _nextSend = 0;  // the back-off after no answer: no request to the server before it
  double _nextLook = 0;  // when an empty queue is looked at again
  double _retry;
  std::map<std::string, Watched> _watched;  // this run's wins, by key
  BoardView _board;
  uint64_t _boardFetch = 0;  // the latest fetch; answers of older ones are dropped
};
