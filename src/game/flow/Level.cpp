#include "game/flow/Level.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

int32_t Level::ParseLevelName(const SceneObject& object) {
  const std::string& name = object.Name();
  int32_t number = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // from_chars stops at the first non-digit without an error, so "12a" is caught only by the end
  // check. It does accept a minus, hence the '-' test.
  if (name.empty() || error != std::errc{} || end != name.data() + name.size() || name[0] == '-') {
    Log::Error("Object " + name + " is not correct level name");
    return 0;
  }
  return number;
}

bool Level::IsLevelObject(const SceneObject& object, std::string& why) {
  if (object.GetComponent<Level>()) return true;
  why = "object '" + object.Name() + "': a level file's object needs a Level component";
  return false;
}

void Level::OnCreate() {
  LevelId = ParseLevelName(Owner());
  if (Birds.size() > MaxBirds) {
    Log::Error("LEVELS: [" + LogName() + "] " + std::to_string(Birds.size()) + " birds are over the limit of " +
               std::to_string(MaxBirds) + "; the first " + std::to_string(MaxBirds) + " are kept");
    Birds.resize(MaxBirds);
  }
  // Thresholds the wrong way round would make the third star easier than the second.
  if (ThreeStarScore < TwoStarScore || TwoStarScore < 0)
    Log::Error("LEVELS: [" + LogName() + "] the star scores " + std::to_string(TwoStarScore) + " and " +
               std::to_string(ThreeStarScore) + " are not in rising order; the third star takes " +
               std::to_string(std::max(TwoStarScore, ThreeStarScore)));
}

// A negative second-star score counts as 0, and the third is never below the second: with 5000 and
// 3000, a score of 4000 earns one star and 5000 earns three.
int Level::StarsFor(int64_t score) const {
  if (!HasStarScores()) return 1;
  const int64_t two = std::max(0, TwoStarScore);
  const int64_t three = std::max(two, static_cast<int64_t>(ThreeStarScore));
  return 1 + (score >= two) + (score >= three);
}
