// What the validator makes of its measures: the wins stars are set by, the rank correlation,
// the levels easier than the one five before, a worker's line, and a person's hand.
#include "app/LevelMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/PlayerSample.h"
#include "app/ValidatorWorkers.h"

namespace {
TEST(LevelMeasuresTest, RankCorrelationRanksTiesByTheirMean) {
  struct Case {
    std::vector<double> xs, ys;
    double rho;
  } cases[] = {
      {{1, 2, 3, 4, 5}, {0.1, 0.5, 0.7, 2, 9}, 1.0},  // only the order counts
      {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, -1.0},
      {{1, 2, 3, 4}, {1, 1, 2, 2}, 0.894427},  // ties: ranks 1.5, 1.5, 3.5, 3.5
      {{1, 2, 3}, {7, 7, 7}, 0.0},             // no spread
      {{1, 2, 3}, {1, 2}, 0.0},                // not a pair of lists
  };
  for (const Case& c : cases) EXPECT_NEAR(LevelMeasures::RankCorrelation(c.xs, c.ys), c.rho, 1e-5);
}

TEST(LevelMeasuresTest, ALevelEasierThanTheOneFiveBeforeIsNamedWithinItsEpisode) {
  // Episodes of 10 levels here: level 11 is not compared with level 6.
  std::map<int, double> tries;
  for (int n = 1; n <= 14; ++n) tries[n] = n;
  tries[8] = 2.5;   // easier than 3
  tries[11] = 0.5;  // the first of its episode: nothing five before it there
  tries[13] = 1;    // below 8, but in the next episode
  tries.erase(4);   // not measured: 9 has nothing to be compared with
  EXPECT_EQ(LevelMeasures::EasierThanFiveBefore(tries, 10), (std::vector<int>{8}));
  tries[16] = 0.9;  // harder than 11
  tries[18] = 1;    // as hard as 13: not easier
  EXPECT_EQ(LevelMeasures::EasierThanFiveBefore(tries, 10), (std::vector<int>{8}));
  tries[18] = 0.5;  // easier than 13
  EXPECT_EQ(LevelMeasures::EasierThanFiveBefore(tries, 10), (std::vector<int>{8, 18}));

  const auto rho = LevelMeasures::EpisodeCorrelations({{1, 1}, {2, 2}, {3, 3}, {11, 3}, {12, 2}, {13, 1}, {21, 5}}, 10);
  ASSERT_EQ(rho.size(), 2u) << "an episode of fewer than three levels has no correlation";
  EXPECT_NEAR(rho.at(1), 1.0, 1e-9);
  EXPECT_NEAR(rho.at(2), -1.0, 1e-9);
}

ValidatorWorkers::Measured Level(std::vector<StarScores::Win> person, std::vector<std::pair<int64_t, int>> search) {
  ValidatorWorkers::Measured m;
  m.Person.Wins = std::move(person);
  m.Person.Plays = static_cast<int>(m.Person.Wins.size()) + 3;
  for (auto [score, birds] : search) {
    m.Search.WinScores.push_back(score);
    m.Search.WinBirds.push_back(birds);
  }
  return m;
}

TEST(LevelMeasuresTest, StarsAreSetByThePeoplesWinsAndTheSearchsWithTheBirdsEachThrew) {
  const std::vector<StarScores::Win> people = {{1, 2}, {2, 2}, {3, 3}};
  const auto wins = LevelMeasures::StarWins(Level(people, {{9, 3}, {8, 4}}));
  ASSERT_EQ(wins.size(), 5u);
  EXPECT_EQ(wins[2].Birds, 3);
  EXPECT_EQ(wins[3].Score, 9);
  EXPECT_EQ(wins[4].Birds, 4);

  using LevelMeasures::StarCheck;
  const std::vector<StarScores::Win> spread = {{50000, 2}, {52000, 2}, {56000, 2}, {60000, 2}, {63000, 2}, {66000, 2}};
  EXPECT_EQ(LevelMeasures::Check({54000, 62000}, spread), StarCheck::Shared);
  EXPECT_EQ(LevelMeasures::Check({60000, 62000}, spread), StarCheck::NotApart);
  EXPECT_EQ(LevelMeasures::Check({54000, 70000}, spread), StarCheck::NotShared);
  EXPECT_EQ(LevelMeasures::Check({54000, 62000}, {}), StarCheck::NoWins);
}

TEST(LevelMeasuresTest, AWorkersLineCarriesTheSearchAndThePersonsPlays) {
  ValidatorWorkers::Measured m;
  m.Search.Level = 7;
  m.Search.BirdsGiven = 3;
  m.Search.BirdsNeeded = 2;
  m.Search.Plan = {{{-3.5f, -1.25f}, 40}, {{-4.0f, 0.5f}, -1}};
  m.Search.Stars = {45000, 50000};
  m.Search.AddWin({{}, {}}, 51230);
  m.Person.Pigs = 4;
  m.Person.Plays = 31;
  m.Person.Sessions = 10;
  m.Person.SessionsWon = 7;
  m.Person.Wins = {{61200, 3}, {52000, 2}};
  m.Person.SessionTries = {4, -9, 1};
  m.Person.FirstThrows = 24;
  m.Person.FirstThrowWins = 3;
  m.Person.FirstCleared = 0.4375;
  ValidatorWorkers::Measured back;
  int attempts = 0;
  ASSERT_TRUE(ValidatorWorkers::Decode(ValidatorWorkers::Encode(m, 321), back, attempts));
  EXPECT_EQ(attempts, 321);
  EXPECT_EQ(back.Search.Level, 7);
  ASSERT_EQ(back.Search.Plan.size(), 2u);
  EXPECT_FLOAT_EQ(back.Search.Plan[1].Pull.y, 0.5f);
  EXPECT_EQ(back.Search.Plan[0].TapFrames, 40);
  EXPECT_EQ(back.Search.Stars, m.Search.Stars);
  EXPECT_EQ(back.Search.WinScores, (std::vector<int64_t>{51230}));
  EXPECT_EQ(back.Search.WinBirds, (std::vector<int>{2}));
  EXPECT_EQ(back.Person.Pigs, 4);
  EXPECT_EQ(back.Person.Plays, 31);
  EXPECT_EQ(back.Person.Sessions, 10);
  EXPECT_EQ(back.Person.SessionsWon, 7);
  ASSERT_EQ(back.Person.Wins.size(), 2u);
  EXPECT_EQ(back.Person.Wins[0].Score, 61200);
  EXPECT_EQ(back.Person.Wins[1].Birds, 2);
  EXPECT_EQ(back.Person.SessionTries, (std::vector<int>{4, -9, 1})) << "a session never won stays apart";
  EXPECT_EQ(back.Person.FirstThrowWins, 3);
  EXPECT_DOUBLE_EQ(back.Person.FirstCleared, 0.4375);
  EXPECT_DOUBLE_EQ(back.Person.ExpectedTries(), 32.0 / 8.0);

  // The results file has the thresholds given and their check.
  const nlohmann::json out = nlohmann::json::parse(LevelMeasures::ResultsJson({m}, {{45000, 60000}}, 1, 10, 17001));
  const nlohmann::json& level = out["levels"][0];
  EXPECT_EQ(out["playerSeeds"], 17001) << "which seeds the people played on, to keep another set apart";
  EXPECT_EQ(level["stars"], nlohmann::json({45000, 60000}));
  EXPECT_EQ(level["players"], 10);
  EXPECT_EQ(level["playersWon"], 7);
  EXPECT_EQ(level["playWins"][0], nlohmann::json({61200, 3}));
  EXPECT_EQ(level["sessionTries"], nlohmann::json({4, -9, 1}));
  EXPECT_EQ(level["starCheck"], "NOT IN THE COMMONEST BIRD COUNT");
}

TEST(PlayerSampleTest, APersonsHandStaysNearTheAimAndWithinThePull) {
  const LevelValidator::Throw aimed{{-3.0f, -1.0f}, -1};
  const float aimedLength = std::sqrt(10.0f), aimedAngle = std::atan2(-1.0f, -3.0f);
  PlayerSample::Hand hand(7001), same(7001), other(7002);
  bool differs = false;
  for (int k = 0; k < 200; ++k) {
    const LevelValidator::Throw t = hand.Jitter(aimed, 3.2f);
    const LevelValidator::Throw u = same.Jitter(aimed, 3.2f);
    const LevelValidator::Throw v = other.Jitter(aimed, 3.2f);
    EXPECT_EQ(t.Pull.x, u.Pull.x) << "the same seed, the same hand";
    differs |= t.Pull.x != v.Pull.x;
    const float length = t.Pull.Magnitude();
    EXPECT_LE(length, 3.2f + 1e-4f);
    EXPECT_GE(length, aimedLength * 0.97f - 1e-4f);
    EXPECT_NEAR(std::atan2(t.Pull.y, t.Pull.x), aimedAngle, 2.0f * 3.14159265f / 180.0f + 1e-5f);
    EXPECT_GE(t.TapFrames, 25) << "a bird thrown without a tap gets a person's";
    EXPECT_LE(t.TapFrames, 60);
    EXPECT_GE(t.DragFrames, 3);
    EXPECT_LE(t.DragFrames, 10);
    EXPECT_GE(t.WaitFrames, 10);
    EXPECT_LE(t.HoldFrames, 20);
    const LevelValidator::Throw a = hand.Anywhere(4.25f);
    same.Anywhere(4.25f);
    const float share = a.Pull.SqrMagnitude() / (4.25f * 4.25f);
    EXPECT_GE(share, 0.5f - 1e-4f);
    EXPECT_LE(share, 1.0f + 1e-4f);
    EXPECT_LT(a.Pull.x, 0) << "always pulled back, away from the structures";
  }
  EXPECT_TRUE(differs);
}

TEST(PlayerSampleTest, LinesAreSpreadOverTheListAndLastThrowsRepeated) {
  EXPECT_EQ(PlayerSample::Chosen(3, 8), (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(PlayerSample::Chosen(16, 4), (std::vector<size_t>{0, 4, 8, 12}));
  EXPECT_TRUE(PlayerSample::Chosen(0, 8).empty());
  const std::vector<LevelValidator::Throw> line = {{{-3, 0}, -1}, {{-4, -1}, 20}};
  const auto four = PlayerSample::Extended(line, 4);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[3].TapFrames, 20);
  EXPECT_EQ(four[2].Pull.x, -4);
  EXPECT_EQ(PlayerSample::Extended(line, 1).size(), 2u) << "a line is never cut";
  EXPECT_TRUE(PlayerSample::Extended({}, 3).empty());
}
}  // namespace
