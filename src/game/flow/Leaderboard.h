#pragma once
// The board of a level: its top scores and the player's own rank, in a panel opened from the
// win screen (the level just won) or from a level's confirmation on its map. What it shows it
// reads from the score server's client a frame at a time; without a server it says the game
// is offline.
#include <string>
#include <vector>

#include "game/flow/FadePanel.h"
#include "platform/core/Component.h"
#include "platform/sdk/ScoreServer.h"

class Text;

class Leaderboard : public Behaviour {
 public:
  static constexpr const char* ClassName = "Leaderboard";
  using Base = Behaviour;

  Ref<FadePanel> View;
  Ref<Text> Title;               // "BOARD OF LEVEL 7"
  std::vector<Ref<Text>> Rows;   // one entry each, from the top
  Ref<Text> Mine;                // the player's own rank, or what the panel waits for

  // The board of the level being played or just won (the win screen's BOARD).
  void ShowCurrent();
  // The board of the level chosen on its map (the confirmation's BOARD).
  void ShowSelected();
  void Show(int level, const std::string& board);
  void Close();

  // One row: "1  ANA  12 500  ***".
  static std::string RowLine(const BoardEntry& entry);
  // The line under the rows for what `board` holds.
  static std::string MineLine(const ScoreServer::BoardView& board);

  void OnUpdate() override;

  static void Describe(ClassBuilder<Leaderboard>& c) {
    c.Field("View", &Leaderboard::View)
        .Field("Title", &Leaderboard::Title)
        .Field("Rows", &Leaderboard::Rows)
        .Field("Mine", &Leaderboard::Mine)
        .Method("ShowBoard", &Leaderboard::ShowCurrent)
        .Method("ShowSelectedBoard", &Leaderboard::ShowSelected)
        .Method("CloseBoard", &Leaderboard::Close);
  }

 private:
  void Draw();
  bool _open = false;
  bool _drawnLoading = true;
};
