#include "game/flow/OnlineScore.h"

#include "game/flow/CommunityPanel.h"
#include "game/flow/MyLevels.h"
#include "platform/core/Log.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/ui/Widgets.h"

std::string OnlineScore::Shout(std::string code) {
  for (char& c : code) {
    if (c == '-' || c == '_') c = ' ';
    else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return code;
}

std::string OnlineScore::Line(const ScoreServer::Status& status) {
  using Phase = ScoreServer::Phase;
  switch (status.State) {
    case Phase::Sending: return "SENDING";
    case Phase::Queued: return "NO ANSWER: SENT LATER";
    case Phase::Checking: return "CHECKING";
    case Phase::Verified: return status.Rank > 0 ? "RANK " + std::to_string(status.Rank) : "VERIFIED";
    case Phase::Refused: return "REFUSED: " + Shout(status.Reason);
    case Phase::Unknown: return "";
  }
  return "";
}

std::string OnlineScore::LastBoard() const {
  if (const ScoreServer* server = ScoreServer::Instance(); server && !_key.empty()) {
    const ScoreServer::Status status = server->StatusOf(_key);
    if (!status.Board.empty()) return status.Board;
  }
  const CommunityPanel* community = CommunityPanel::Instance();
  if (const std::string id = community ? community->IdOf(_level) : std::string(); !id.empty()) return id;
  return _level > 0 ? GameBoard(_level) : std::string();
}

void OnlineScore::OnStart() {
  if (GameController* game = GameController::Instance())
    _ended = game->LevelEnded.Subscribe([this](int level, LevelEnd end) {
      if (end == LevelEnd::Won) Won(level);
    });
}

void OnlineScore::OnDestroy() {
  if (GameController* game = GameController::Instance(); game && _ended) game->LevelEnded.Unsubscribe(_ended);
}

void OnlineScore::Won(int level) {
  _key.clear();
  _level = 0;
  const GameController* game = GameController::Instance();
  // A level tried from the editor is work in progress, and the player's own levels have
  // boards only once shared: neither is sent. A level from COMMUNITY has its board.
  const CommunityPanel* community = CommunityPanel::Instance();
  const bool shared = community && !community->IdOf(level).empty();
  if ((game && game->TryingLevel()) || (MyLevels::IsMine(level) && !shared)) {
    if (Text* line = StatusText.Get()) line->Value.clear();
    return;
  }
  _level = level;
  ScoreServer* server = ScoreServer::Instance();
  ReplayRecorder* recorder = ReplayRecorder::Find();
  const Replay* replay = recorder ? recorder->Last() : nullptr;
  if (server && replay) _key = server->Submit(replay->Text());
  OnUpdate();
}

void OnlineScore::OnUpdate() {
  // Only while the win screen shows it: the play in between makes nothing per frame.
  Text* line = StatusText.Get();
  if (!line || _level == 0 || !line->Owner().ActiveInHierarchy()) return;
  const ScoreServer* server = ScoreServer::Instance();
  std::string next = !server ? OfflineLine : _key.empty() ? "" : Line(server->StatusOf(_key));
  if (next != line->Value) line->Value = std::move(next);
}
