#pragma once
// The win screen's score: the level's score first, then the bonus for each bird left unused
// counted up onto it, with the stars lighting as the total passes the level's thresholds.
// Counts on real time, so it runs the same however the game's time goes.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class Image;
class Level;
class Text;

class WinPanel : public Behaviour {
 public:
  static constexpr const char* ClassName = "WinPanel";
  using Base = Behaviour;

  Ref<Text> ScoreText;  // "SCORE 12 500"
  Ref<Text> BonusText;  // "2 BIRDS LEFT +20 000"
  std::vector<Ref<Image>> Stars;  // the first, second and third star
  Sprite StarSprite;
  Sprite EmptyStarSprite;
  float CountTime = 1.2f;  // seconds the bonus takes to count up

  // Starts the count: `score` without the bonus, then `bonus` for `unusedBirds` onto it.
  // `level` gives the thresholds; without one, every star stays as the win earned it (one).
  void ShowResult(int64_t score, int unusedBirds, int64_t bonus, const Level* level);
  // Ends the count at once (a click on the screen, or a test).
  void Finish();
  // The total counted so far, and the stars lit.
  int64_t Shown() const { return _shown; }
  int StarsLit() const { return _lit; }
  // What ShowResult was given, so that the same screen can be shown again.
  int64_t Score() const { return _score; }
  int64_t Bonus() const { return _bonus; }
  int UnusedBirds() const { return _unused; }

  void OnUpdate() override;

  static void Describe(ClassBuilder<WinPanel>& c) {
    c.Field("ScoreText", &WinPanel::ScoreText)
        .Field("BonusText", &WinPanel::BonusText)
        .Field("Stars", &WinPanel::Stars)
        .Field("StarSprite", &WinPanel::StarSprite)
        .Field("EmptyStarSprite", &WinPanel::EmptyStarSprite)
        .Field("CountTime", &WinPanel::CountTime)
        .Method("Finish", &WinPanel::Finish);
  }

 private:
  void Draw();

  int64_t _score = 0, _bonus = 0, _shown = 0;
  int _unused = 0;
  Ref<Level> _level;
  double _elapsed = 0;
  int _lit = 0;
};
