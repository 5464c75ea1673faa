#include "platform/sdk/ScoreServer.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/ServerRequests.h"

namespace fs = std::filesystem;

namespace {
// The identity file is a few dozen bytes; anything much larger is not ours.
constexpr size_t IdentityLimit = 4096;
// Wins of this run followed for the screen; the oldest finished ones make room.
constexpr size_t MostWatched = 32;

bool Finished(ScoreServer::Phase phase) {
  return phase == ScoreServer::Phase::Verified || phase == ScoreServer::Phase::Refused;
}
}  // namespace

ScoreServer::ScoreServer(Options options)
    : _options(std::move(options)),
      _queue((fs::path(_options.DataDir) / "scores").string()),
      _identityFile((fs::path(_options.DataDir) / "player.json").string()),
      _retry(_options.FirstRetrySeconds) {
  while (!_options.BaseUrl.empty() && _options.BaseUrl.back() == '/') _options.BaseUrl.pop_back();
  LoadIdentity();
}

ScoreServer* ScoreServer::Instance() { return Host::FindSystem<ScoreServer>(); }

void ScoreServer::LoadIdentity() {
  std::string text, why;
  std::error_code ec;
  if (_options.DataDir.empty() || !fs::exists(_identityFile, ec)) return;
  PlayerIdentity identity;
  if (!TextFile::Read(_identityFile, IdentityLimit, text, why) || !ScoreAnswers::ReadPlayer(text, identity, why)) {
    // Never the file's text: it may hold a token.
    Log::Error("SCORES: [" + _identityFile + "] is no player identity (" + why + "); a new one is made");
    return;
  }
  _identity = std::move(identity);
}

std::vector<std::pair<std::string, std::string>> ScoreServer::Authorized() const {
  std::vector<std::pair<std::string, std::string>> headers{{"Content-Type", "application/json"}};
  if (_identity) headers.emplace_back("Authorization", "Bearer " + _identity->Token);
  return headers;
}

void ScoreServer::Register() {
  // Another copy of the game on this data folder may have made one meanwhile.
  LoadIdentity();
  if (_identity) return;
  _registering = true;
  HttpRequest request = ServerRequest("POST", Url("/v1/players"), "{}", Authorized());
  auto parsed = ReadAnswerInto<PlayerIdentity>(request, ScoreAnswers::ReadPlayer);
  HttpClient::Send(std::move(request), [this, parsed](const HttpResponse& answer) {
    _registering = false;
    const double now = Host::Current().GetClock().RealTime();
    if (!answer.Succeeded() || !parsed->ok) {
      Backoff(now, answer.Succeeded() ? "the new player's answer: " + parsed->why : answer.Error);
      return;
    }
    std::string why;
    if (!_options.DataDir.empty()) {
      // The token is the player's alone: readable by its owner only, whatever the file was. A
      // new file is so from its first byte; one being replaced is narrowed first, as the write
      // keeps the mode of the file it replaces.
      std::error_code ec;
      if (fs::is_regular_file(_identityFile, ec))
        fs::permissions(_identityFile, fs::perms::owner_read | fs::perms::owner_write, ec);
      if (!TextFile::Write(_identityFile, ScoreAnswers::PlayerText(parsed->value), why)) {
        Log::Error("SCORES: [" + _identityFile + "] the player's identity cannot be kept (" + why +
                   "); it lasts this run only");
      }
    }
    _identity = parsed->value;
    _nextSend = now;
  });
}

bool ScoreServer::EnsureIdentity() {
  if (!_identity && !_registering && Host::Current().GetClock().RealTime() >= _nextSend) Register();
  return _identity.has_value();
}

std::string ScoreServer::Submit(const std::string& replay) {
  const std::string key = ScoreQueue::NewKey();
  Watched w;
  w.Shown.State = Phase::Sending;
  std::string why;
  if (_options.DataDir.empty() || !_queue.Add(key, replay, why)) {
    if (!_options.DataDir.empty())
      Log::Error("SCORES: [" + _queue.Folder() + "] the win cannot be queued (" + why + "); it is kept for this run only");
    w.Kept = false;
    w.Replay = replay;
  }
  if (_watched.size() >= MostWatched) {
    for (auto it = _watched.begin(); it != _watched.end();)
      it = Finished(it->second.Shown.State) && !it->second.Polling ? _watched.erase(it) : std::next(it);
  }
  _watched[key] = std::move(w);
  Nudge();
  return key;
}

ScoreServer::Status ScoreServer::StatusOf(const std::string& key) const {
  auto it = _watched.find(key);
  return it == _watched.end() ? Status{} : it->second.Shown;
}

void ScoreServer::Backoff(double now, const std::string& why) {
  // One line when the server stops answering, not one a retry.
  if (!_failing) Log::Error("SCORES: [" + _options.BaseUrl + "] no answer, wins kept to send later: " + Log::Escaped(why));
  _failing = true;
  _nextSend = now + _retry;
  _retry = std::min(_retry * 2, _options.MaxRetrySeconds);
  for (auto& [key, w] : _watched)
    if (w.Shown.State == Phase::Sending) w.Shown.State = Phase::Queued;
}

void ScoreServer::SendNext(double now) {
  if (_sending || _registering || now < _nextSend || now < _nextLook) return;
  // The queue's oldest first; then a win held in memory only.
  std::string key, replay, why;
  for (const std::string& queued : _queue.Keys()) {
    if (_queue.Read(queued, replay, why)) {
      key = queued;
      break;
    }
    std::error_code ec;
    if (fs::exists(fs::path(_queue.Folder()) / (queued + ScoreQueue::Suffix), ec)) {
      // Damaged or over the bound: it can never be sent, and would hold the queue up for ever.
      Log::Error("SCORES: [" + _queue.Folder() + "/" + queued + ScoreQueue::Suffix + "] " + why + "; removed");
      _queue.Remove(queued);
    }
  }
  if (key.empty()) {
    for (auto& [k, w] : _watched)
      if (!w.Kept && (w.Shown.State == Phase::Sending || w.Shown.State == Phase::Queued)) {
        key = k;
        replay = w.Replay;
        break;
      }
  }
  if (key.empty()) {
    // Nothing waits: the folder is not listed again every frame. (A separate timer from the
    // back-off, which also holds the player's identity back.)
    _nextLook = now + _options.IdleSeconds;
    return;
  }
  if (!_identity) {
    Register();
    return;
  }
  _sending = true;
  if (auto it = _watched.find(key); it != _watched.end() && it->second.Shown.State == Phase::Queued)
    it->second.Shown.State = Phase::Sending;
  HttpRequest request = ServerRequest("POST", Url("/v1/scores"), std::move(replay), Authorized());
  request.Headers.emplace_back("Idempotency-Key", key);
  HttpClient::Send(std::move(request), [this, key](const HttpResponse& answer) { Sent(key, answer); });
}

void ScoreServer::Sent(const std::string& key, const HttpResponse& answer) {
  _sending = false;
  const double now = Host::Current().GetClock().RealTime();
  auto watched = _watched.find(key);
  Watched* w = watched == _watched.end() ? nullptr : &watched->second;
  ScoreSubmission submission;
  std::string why;
  if (answer.Succeeded() && !ScoreAnswers::ReadSubmission(answer.Body, submission, why)) {
    Backoff(now, "the submission's answer: " + why);
    return;
  }
  const bool gone = answer.Outcome == HttpOutcome::ProtocolError && answer.Status != 401 &&
                    answer.Status != 408 && answer.Status != 429 && answer.Status < 500;
  if (!answer.Succeeded() && !gone) {
    if (answer.Status == 401) {
      // The server does not know this player (a new database): a new identity, and the win again.
      Log::Error("SCORES: [" + _options.BaseUrl + "] the player's identity was refused; a new one is made");
      _identity.reset();
      std::error_code ec;
      fs::remove(_identityFile, ec);
    }
    Backoff(now, answer.Error);
    return;
  }
  if (_failing) Log::Info("SCORES: [" + _options.BaseUrl + "] the server answers again");
  _failing = false;
  _retry = _options.FirstRetrySeconds;
  _nextSend = now;  // more may be waiting
  _queue.Remove(key);
  if (!w) return;
  w->Kept = true;
  w->Replay.clear();
  if (gone) {
    // Refused from the file alone (422), or over a bound (413): sending it again changes nothing.
    const std::string code = ScoreAnswers::ErrorCode(answer.Body);
    w->Shown.State = Phase::Refused;
    w->Shown.Reason = code.empty() ? "HTTP " + std::to_string(answer.Status) : code;
    return;
  }
  w->SubmissionId = submission.Id;
  w->Shown.Board = submission.Board;
  if (submission.State == "verified") {
    w->Shown.State = Phase::Verified;
    FetchRank(key);
  } else if (submission.State == "refused") {
    w->Shown.State = Phase::Refused;
    w->Shown.Reason = submission.Reason.empty() ? "refused" : submission.Reason;
  } else {
    w->Shown.State = Phase::Checking;
    w->NextPoll = now + _options.PollSeconds;
  }
}

void ScoreServer::Poll(const std::string& key, Watched& w, double now) {
  if (w.Polling || w.Shown.State != Phase::Checking || now < w.NextPoll || w.Polls >= _options.MaxPolls) return;
  w.Polling = true;
  ++w.Polls;
  HttpRequest request = ServerRequest("GET", Url("/v1/scores/" + w.SubmissionId));
  auto parsed = ReadAnswerInto<ScoreSubmission>(request, ScoreAnswers::ReadSubmission);
  HttpClient::Send(std::move(request), [this, key, parsed](const HttpResponse& answer) {
    auto it = _watched.find(key);
    if (it == _watched.end()) return;
    Watched& w = it->second;
    w.Polling = false;
    const double now = Host::Current().GetClock().RealTime();
    w.NextPoll = now + _options.PollSeconds;
    if (!answer.Succeeded() || !parsed->ok) return;  // asked again at the next look
    if (parsed->value.State == "verified") {
      w.Shown.State = Phase::Verified;
      FetchRank(key);
    } else if (parsed->value.State == "refused") {
      w.Shown.State = Phase::Refused;
      w.Shown.Reason = parsed->value.Reason.empty() ? "refused" : parsed->value.Reason;
    }
  });
}

void ScoreServer::FetchRank(const std::string& key) {
  auto it = _watched.find(key);
  if (it == _watched.end() || !_identity) return;
  it->second.Polling = true;
  HttpRequest request = ServerRequest("GET", Url("/v1/boards/" + it->second.Shown.Board + "/me"), {}, Authorized());
  auto parsed = ReadAnswerInto<std::optional<BoardEntry>>(request, ScoreAnswers::ReadMine);
  HttpClient::Send(std::move(request), [this, key, parsed](const HttpResponse& answer) {
    auto it = _watched.find(key);
    if (it == _watched.end()) return;
    it->second.Polling = false;
    if (answer.Succeeded() && parsed->ok && parsed->value) it->second.Shown.Rank = parsed->value->Rank;
  });
}

void ScoreServer::RequestBoard(const std::string& board, int size) {
  const uint64_t fetch = ++_boardFetch;
  _board = BoardView{};
  _board.Board = board;
  _board.Loading = true;
  if (!ScoreAnswers::PlainId(board, ScoreAnswers::MaxIdBytes)) {
    _board.Loading = false;
    _board.Error = "no such board";
    return;
  }
  size = std::clamp(size, 1, 50);  // the server's page bound
  HttpRequest top = ServerRequest("GET", Url("/v1/boards/" + board + "?page=0&size=" + std::to_string(size)));
  auto page = ReadAnswerInto<BoardPage>(top, ScoreAnswers::ReadBoard);
  const bool mine = _identity.has_value();
  // The page and the player's entry come in either order; the board has loaded with both.
  auto waiting = std::make_shared<int>(mine ? 2 : 1);
  HttpClient::Send(std::move(top), [this, fetch, page, waiting](const HttpResponse& answer) {
    if (fetch != _boardFetch) return;
    _board.Loading = --*waiting > 0;
    if (!answer.Succeeded()) _board.Error = answer.Status == 404 ? "no scores yet" : answer.Error;
    else if (!page->ok) _board.Error = "the board's answer: " + page->why;
    else _board.Top = std::move(page->value.Entries);
  });
  if (!mine) return;
  HttpRequest me = ServerRequest("GET", Url("/v1/boards/" + board + "/me"), {}, Authorized());
  auto entry = ReadAnswerInto<std::optional<BoardEntry>>(me, ScoreAnswers::ReadMine);
  HttpClient::Send(std::move(me), [this, fetch, entry, waiting](const HttpResponse& answer) {
    if (fetch != _boardFetch) return;
    _board.Loading = --*waiting > 0;
    if (answer.Succeeded() && entry->ok) _board.Mine = entry->value;
  });
}

void ScoreServer::OnAfterUpdate() {
  const double now = Host::Current().GetClock().RealTime();
  SendNext(now);
  for (auto& [key, w] : _watched) Poll(key, w, now);
}
