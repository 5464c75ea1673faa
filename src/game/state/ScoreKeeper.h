#pragma once
// The score of the level being played: health knocked off bricks and pigs scores as it goes,
// every brick and pig destroyed by a hit or a blast gives its points once, a win adds a
// bonus for each bird left unused, and the game view's score text rises to the score as it
// grows. Only what happens from the level's first throw counts: the pieces knocking into
// each other as a level settles are not the player's doing. Lives on the game controller's
// object.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"

class Text;

class ScoreKeeper : public Behaviour {
 public:
  static constexpr const char* ClassName = "ScoreKeeper";
  using Base = Behaviour;

  int32_t PigPoints = 5000;
  // Bricks give points by how much health they start with, so stone is worth more than glass.
  int32_t PointsPerHealth = 10;
  int32_t UnusedBirdBonus = 10000;
  // Points per unit of health a hit takes off, so two wins that bring down the same towers
  // still differ by how hard they hit what stood.
  float PointsPerDamage = 5;
  Ref<Text> ScoreText;  // the game view's score; may be unset
  // The shown score catches up with the real one in about this many seconds.
  float RiseTime = 0.6f;

  static ScoreKeeper* Instance() { return _instance->Get(); }

  // A fresh level (or a retry): the score and the shown score back to 0, and nothing counts
  // until the first throw.
  void ResetScore();
  // The level's first throw: from now on hits and removals score.
  void StartCounting() { _counting = true; }
  bool Counting() const { return _counting; }
  // Points for destroying an object of this tag that started with `startHealth`; `own`
  // above 0 is the object's own worth and is given instead.
  int PointsFor(const std::string& tag, float startHealth, int32_t own = 0) const;
  // Adds the points and returns them; 0 before the first throw.
  int Award(const std::string& tag, float startHealth, int32_t own = 0);
  // Scores `health` knocked off an object (never more than it had); nothing before the first throw.
  void AwardDamage(float health);
  int64_t Score() const { return _score + static_cast<int64_t>(_damagePoints); }
  int64_t Bonus(int unusedBirds) const { return static_cast<int64_t>(std::max(0, unusedBirds)) * UnusedBirdBonus; }
  // "12 500": thousands set apart, as scores are read on screen.
  static std::string Format(int64_t score);

  void OnCreate() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<ScoreKeeper>& c) {
    c.Field("PigPoints", &ScoreKeeper::PigPoints)
        .Field("PointsPerHealth", &ScoreKeeper::PointsPerHealth)
        .Field("UnusedBirdBonus", &ScoreKeeper::UnusedBirdBonus)
        .Field("PointsPerDamage", &ScoreKeeper::PointsPerDamage)
        .Field("ScoreText", &ScoreKeeper::ScoreText)
        .Field("RiseTime", &ScoreKeeper::RiseTime)
        .Method("ResetScore", &ScoreKeeper::ResetScore);
  }

 private:
  void ShowScore();

  static inline RunStatic<Ref<ScoreKeeper>> _instance{};
  int64_t _score = 0;          // of destroyed objects
  double _damagePoints = 0;    // of damage, kept whole only when read
  double _shown = 0;
  int64_t _written = -1;  // the value last written to the text
  bool _counting = false;
};
