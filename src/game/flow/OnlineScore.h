#pragma once
// A win's score on the score server, as the win screen shows it: each level of the game won
// is sent (its replay, which the server plays again), and the line under the result says how
// far it got — "SENDING", "CHECKING", "RANK 3", or why it was refused. Without a server
// configured the line says the game is offline and nothing is sent.
//
// It lives on an object that stays active, so that it hears the win the moment it is made,
// and reads the state of the win a frame at a time: nothing here waits for the network.
#include <string>

#include "game/flow/GameController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/sdk/ScoreServer.h"

class Text;

class OnlineScore : public Behaviour {
 public:
  static constexpr const char* ClassName = "OnlineScore";
  using Base = Behaviour;
  static constexpr const char* OfflineLine = "OFFLINE: SCORES STAY ON THIS DEVICE";

  Ref<Text> StatusText;  // the win screen's line

  // What the line says of a win in `status`.
  static std::string Line(const ScoreServer::Status& status);
  // A server's code as the player reads it: "not-a-win" is "NOT A WIN".
  static std::string Shout(std::string code);
  // The board of the game's level `level` on the server ("game-7").
  static std::string GameBoard(int level) { return "game-" + std::to_string(level); }

  // The key of the last win sent; empty before one.
  const std::string& LastKey() const { return _key; }
  // The board the last win went to once the server named it, else the level's.
  std::string LastBoard() const;

  void OnStart() override;
  void OnDestroy() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<OnlineScore>& c) { c.Field("StatusText", &OnlineScore::StatusText); }

 private:
  void Won(int level);

  Event<int, LevelEnd>::Token _ended;
  std::string _key;
  int _level = 0;
};
