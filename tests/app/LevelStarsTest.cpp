// The game's committed star scores, checked without playing: every level's two thresholds
// stand 10 % apart, they are the ones its measured plays (tools/scenegen/measured.json) were
// judged by, and that judgement is what the plays give under them today.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "app/LevelMeasures.h"
#include "app/StarScores.h"
#include "platform/core/TextFile.h"

namespace {
constexpr int GameLevels = 50;

nlohmann::json ReadJson(const std::string& path) {
  std::string text, why;
  EXPECT_TRUE(TextFile::Read(path, TextFile::SceneLimit, text, why)) << path << ": " << why;
  return nlohmann::json::parse(text, nullptr, false);
}

StarScores FileStars(int level) {
  char name[64];
  std::snprintf(name, sizeof name, "/content/levels/%03d.json", level);
  const nlohmann::json file = ReadJson(SLINGSHOT_SOURCE_DIR + std::string(name));
  const nlohmann::json& c = file["components"][0];
  return {c.value("TwoStarScore", 0), c.value("ThreeStarScore", 0)};
}

// A level's measured plays as the validator held them.
ValidatorWorkers::Measured Plays(const nlohmann::json& level) {
  ValidatorWorkers::Measured m;
  for (const auto& w : level["searchWins"]) {
    m.Search.WinScores.push_back(w[0]);
    m.Search.WinBirds.push_back(w[1]);
  }
  if (level.contains("playWins"))
    for (const auto& w : level["playWins"]) m.Person.Wins.push_back({w[0], w[1]});
  m.Person.Plays = level.value("plays", 0);
  return m;
}

TEST(LevelStarsTest, EveryLevelsStarsStandApartAndAreTheOnesItsPlaysWereJudgedBy) {
  const nlohmann::json measured = ReadJson(SLINGSHOT_SOURCE_DIR + std::string("/tools/scenegen/measured.json"));
  ASSERT_TRUE(measured.is_object() && measured["levels"].is_array());
  std::map<int, nlohmann::json> byLevel;
  for (const auto& l : measured["levels"]) byLevel[l["level"]] = l;
  for (int level = 1; level <= GameLevels; ++level) {
    const StarScores stars = FileStars(level);
    EXPECT_TRUE(stars.StandApart()) << "level " << level << ": " << stars.Two << " " << stars.Three;
    ASSERT_TRUE(byLevel.count(level)) << "level " << level << " was not measured";
    const nlohmann::json& l = byLevel[level];
    EXPECT_EQ(l["stars"], nlohmann::json({stars.Two, stars.Three})) << "level " << level;
    const ValidatorWorkers::Measured m = Plays(l);
    const std::vector<StarScores::Win> wins = LevelMeasures::StarWins(m);
    EXPECT_EQ(l["starCheck"], LevelMeasures::StarCheckText(LevelMeasures::Check(stars, wins))) << "level " << level;
    EXPECT_EQ(l["starGroup"], stars.SharedGroup(wins)) << "level " << level;
  }
}
}  // namespace
