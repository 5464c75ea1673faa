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
