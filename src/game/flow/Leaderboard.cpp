#include "game/flow/Leaderboard.h"

#include <algorithm>

#include "game/flow/CommunityPanel.h"
#include "game/flow/FadePanel.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/flow/OnlineScore.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {
// 12500 as "12 500", as the win screen writes scores.
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

void Set(const Ref<Text>& text, std::string value) {
  if (Text* t = text.Get(); t && t->Value != value) t->Value = std::move(value);
}
}  // namespace

std::string Leaderboard::RowLine(const BoardEntry& entry) {
  const std::string name = entry.Name.empty() ? "PLAYER " + entry.PlayerId.substr(0, 6) : entry.Name;
  return std::to_string(entry.Rank) + ".  " + name + "  " + Grouped(entry.Score) + "  " +
         std::string(static_cast<size_t>(std::clamp(entry.Stars, 0, 3)), '*');
}

std::string Leaderboard::MineLine(const ScoreServer::BoardView& board) {
  if (board.Loading) return "LOADING";
  if (board.Mine) return "YOU: RANK " + std::to_string(board.Mine->Rank) + ", " + Grouped(board.Mine->Score);
  if (!board.Error.empty() && board.Top.empty()) return board.Error == "no scores yet" ? "NO SCORES YET" : "NO ANSWER";
  if (board.Top.empty()) return "NO SCORES YET";
  return "YOU ARE NOT ON THIS BOARD YET";
}

void Leaderboard::ShowCurrent() {
  const LevelManager* levels = LevelManager::Instance();
  const int level = levels ? levels->CurrentLevel() : 0;
  const OnlineScore* online = Owner().GetComponent<OnlineScore>();
  Show(level, online ? online->LastBoard() : OnlineScore::GameBoard(level));
}

void Leaderboard::ShowSelected() {
  const LevelManager* levels = LevelManager::Instance();
  const int level = levels ? levels->CurrentLevel() : 0;
  // A level from COMMUNITY has the board of its id; the player's own others have none.
  const CommunityPanel* community = CommunityPanel::Instance();
  const std::string shared = community ? community->IdOf(level) : std::string();
  Show(level, !shared.empty() ? shared : MyLevels::IsMine(level) ? std::string() : OnlineScore::GameBoard(level));
}

void Leaderboard::Show(int level, const std::string& board) {
  _open = true;
  _drawnLoading = true;
  Set(Title, "BOARD OF LEVEL " + std::to_string(level));
  if (FadePanel* view = View.Get()) view->SetActive(true);
  ScoreServer* server = ScoreServer::Instance();
  for (const Ref<Text>& row : Rows) Set(row, "");
  if (!server) {
    Set(Mine, "OFFLINE: NO SERVER TO ASK");
    return;
  }
  if (level <= 0 || (MyLevels::IsMine(level) && !ScoreAnswers::PlainId(board, ScoreAnswers::MaxIdBytes))) {
    Set(Mine, "YOUR OWN LEVELS HAVE NO BOARD");
    return;
  }
  server->RequestBoard(board, static_cast<int>(Rows.size()));
  Draw();
}

void Leaderboard::Close() {
  _open = false;
  if (FadePanel* view = View.Get()) view->SetActive(false);
}

void Leaderboard::Draw() {
  const ScoreServer* server = ScoreServer::Instance();
  if (!server) return;
  const ScoreServer::BoardView& board = server->Board();
  for (size_t i = 0; i < Rows.size(); ++i) Set(Rows[i], i < board.Top.size() ? RowLine(board.Top[i]) : "");
  Set(Mine, MineLine(board));
  _drawnLoading = board.Loading;
}

void Leaderboard::OnUpdate() {
  // Drawn while the answers are on their way and once when they are in, not every frame.
  if (!_open || !_drawnLoading) return;
  Draw();
}
