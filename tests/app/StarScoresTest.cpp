// The star scores the validator proposes from the scores of winning plays.
#include "app/StarScores.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {
TEST(StarScoresTest, ThresholdsSetTheStarsApartFromTheWinningPlays) {
  struct Case {
    std::vector<int64_t> scores;
    std::array<int, 3> counts;  // plays earning one, two and three stars
  } cases[] = {
      // Many plays: the best quarter or so takes three stars, never the best alone.
      {{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200}, {4, 5, 3}},
      {{5000, 5000, 5000, 5010, 15100, 15200, 15300}, {3, 2, 2}},
      {{100, 200, 300}, {1, 1, 1}},
      {{100, 100, 100, 100, 250}, {4, 0, 1}},  // two scores: the best earns three, the rest one
      {{700, 700}, {0, 0, 2}},                 // one score: every win earns three
  };
  for (const auto& c : cases) {
    const StarScores stars = StarScores::Propose(c.scores);
    EXPECT_EQ(stars.Counts(c.scores), c.counts) << stars.Two << " " << stars.Three;
    EXPECT_LE(stars.Two, stars.Three);
  }
  EXPECT_EQ(StarScores::Propose({}), StarScores{});
  // A threshold is as round as the gap below it allows: 9 600 splits the plays as 9 800 does.
  const StarScores round = StarScores::Propose({1000, 2000, 2000, 2000, 9000, 9500, 9800, 9900});
  EXPECT_EQ(round.Three, 9600);
  EXPECT_EQ(round.Two, 2000);
  // Plays a few points apart are not split; the stars move to where the scores part clearly.
  const std::vector<int64_t> close = {30000, 30005, 30010, 30012, 30015, 31000, 31005, 32000, 32010, 32020, 32030, 32040};
  const StarScores clear = StarScores::Propose(close);
  EXPECT_EQ(clear.Two, 31000);
  EXPECT_EQ(clear.Three, 32000);
  EXPECT_EQ(clear.Counts(close), (std::array<int, 3>{5, 2, 5}));
}
}  // namespace

namespace {
std::vector<StarScores::Win> Wins(int birds, const std::vector<int64_t>& scores) {
  std::vector<StarScores::Win> out;
  for (int64_t s : scores) out.push_back({s, birds});
  return out;
}

std::vector<StarScores::Win> operator+(std::vector<StarScores::Win> a, const std::vector<StarScores::Win>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StarScoresTest, WinsOfOneBirdCountEarnEveryCountOfStarsTenPercentApart) {
  struct Case {
    const char* name;
    std::vector<StarScores::Win> wins;
    int group;  // the bird count whose plays earn one, two and three stars; 0: none
  } cases[] = {
      {"one count, wide spread", Wins(2, {40000, 42000, 45000, 47000, 50000, 52000, 55000, 58000, 60000, 62000}), 2},
      // The bonus for a bird kept puts the three-bird wins 10 000 above the four-bird ones; the
      // stars are set within the larger group, not at the bonus.
      {"the larger group decides", Wins(3, {60000, 61000, 64000, 68000, 70000, 72000, 75000}) +
                                       Wins(2, {71000, 80000, 85000}),
       3},
      // The commonest count is the one most winners threw: a narrow one leaves the stars
      // unshared, even when a smaller group could have held them.
      {"the commonest group too narrow", Wins(3, {60000, 60100, 60200, 60300, 60400, 60500, 60600, 60700}) +
                                             Wins(4, {40000, 43000, 46000, 50000, 53000, 56000}),
       0},
      {"a tie goes to fewer birds", Wins(4, {40000, 43000, 46000, 50000, 53000, 56000}) +
                                        Wins(5, {30000, 30100, 30200, 30300, 30400, 30500}),
       4},
      // Just over a tenth from the worst win to the best: the second star is set low in the gap
      // above the worst, so that the third can stand Apart above it and below the best.
      {"a tenth from worst to best", Wins(2, {50000, 52000, 53000, 54000, 55100}), 2},
      // No group spreads enough: taken together, the bonus sets the stars apart, which the
      // check does not count as one bird count.
      {"only the bonus apart", Wins(3, {60000, 60100, 60200, 60300, 60400}) + Wins(2, {70000, 70100, 70200, 70300, 70400}),
       0},
      {"too few plays in every group", Wins(1, {10000, 20000, 30000}) + Wins(2, {40000, 50000}), 0},
  };
  for (const Case& c : cases) {
    const StarScores stars = StarScores::FromWins(c.wins);
    EXPECT_TRUE(stars.StandApart()) << c.name << ": " << stars.Two << " " << stars.Three;
    EXPECT_GE(stars.Three, StarScores::LeastThree(stars.Two)) << c.name;
    EXPECT_EQ(stars.SharedGroup(c.wins), c.group) << c.name << ": " << stars.Two << " " << stars.Three;
  }
  EXPECT_EQ(StarScores::FromWins({}), StarScores{});
}

TEST(StarScoresTest, ThresholdsFromWinsSitNearTheFortiethAndEightiethPercentiles) {
  std::vector<int64_t> scores;
  for (int k = 0; k < 20; ++k) scores.push_back(50000 + 1000 * k);  // 50 000 to 69 000
  const StarScores stars = StarScores::FromWins(Wins(2, scores));
  EXPECT_EQ(stars.Counts(scores), (std::array<int, 3>{8, 8, 4})) << stars.Two << " " << stars.Three;
  // Round numbers within the gaps: 58 000 splits the plays as 57 001 does.
  EXPECT_EQ(stars.Two % 1000, 0);
  EXPECT_EQ(stars.Three % 1000, 0);
}

TEST(StarScoresTest, TheSharedGroupChecksThresholdsGivenFromOutside) {
  const std::vector<StarScores::Win> wins = Wins(2, {50000, 52000, 56000, 60000, 63000, 66000});
  struct Case {
    StarScores stars;
    int group;
  } cases[] = {
      {{54000, 62000}, 2},
      {{60000, 62000}, 0},  // under a tenth apart
      {{40000, 62000}, 0},  // no play at one star
      {{54000, 70000}, 0},  // none at three
      {{0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.stars.SharedGroup(wins), c.group) << c.stars.Two << " " << c.stars.Three;
  // Fewer than GroupPlays plays are not a group to show the stars by.
  EXPECT_EQ((StarScores{54000, 62000}.SharedGroup(Wins(2, {50000, 56000, 63000}))), 0);
}
}  // namespace

namespace {
TEST(StarScoresTest, ThresholdsSetApartRaiseOnlyAThirdStarTooNearTheSecond) {
  struct Case {
    StarScores given, apart;
  } cases[] = {
      {{106000, 108000}, {106000, 116600}},
      {{67500, 70000}, {67500, 74250}},
      {{56334, 56334}, {56334, 61970}},   // to a multiple of 10 above a tenth more
      {{50000, 60000}, {50000, 60000}},   // apart already
      {{0, 0}, {0, 0}},                   // no thresholds: none made up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.given.SetApart(), c.apart) << c.given.Two << " " << c.given.Three;
  }
}
}  // namespace
