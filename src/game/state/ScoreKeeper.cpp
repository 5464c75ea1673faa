#include "game/state/ScoreKeeper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

void ScoreKeeper::OnCreate() { _instance = Ref<ScoreKeeper>(this); }

void ScoreKeeper::ResetScore() {
  _score = 0;
  _damagePoints = 0;
  _shown = 0;
  _counting = false;
  ShowScore();
}

int ScoreKeeper::PointsFor(const std::string& tag, float startHealth, int32_t own) const {
  if (own > 0) return own;
  if (tag == "Pig") return PigPoints;
  // Whole tens, so the figures read cleanly over the field.
  const int points = static_cast<int>(std::lround(std::max(0.0f, startHealth) * PointsPerHealth / 10.0f)) * 10;
  return std::max(points, 10);
}

int ScoreKeeper::Award(const std::string& tag, float startHealth, int32_t own) {
  if (!_counting) return 0;
  const int points = PointsFor(tag, startHealth, own);
  _score += points;
  return points;
}

void ScoreKeeper::AwardDamage(float health) {
  if (_counting && health > 0) _damagePoints += static_cast<double>(health) * PointsPerDamage;
}

std::string ScoreKeeper::Format(int64_t score) {
  std::string digits = std::to_string(score < 0 ? -score : score);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), " ");
  return score < 0 ? "-" + digits : digits;
}

void ScoreKeeper::OnUpdate() {
  const double score = static_cast<double>(Score());
  if (_shown < score) {
    // Closes the gap over RiseTime, never slower than a thousand points a second.
    const double dt = Time::Now().DeltaTime();
    _shown = std::min(score, _shown + std::max(score - _shown, 1000.0) * dt / std::max(0.05f, RiseTime));
  }
  ShowScore();
}

void ScoreKeeper::ShowScore() {
  const int64_t value = static_cast<int64_t>(std::floor(_shown));
  if (value == _written) return;
  Text* text = ScoreText.Get();
  if (!text) return;
  text->Value = "SCORE " + Format(value);
  _written = value;
}
