#pragma once
// The two scores that earn a level's second and third star, and how the validator proposes
// them from the scores of the winning plays its search made.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct StarScores {
  int32_t Two = 0, Three = 0;
  bool operator==(const StarScores&) const = default;

  // Thresholds from the scores of winning plays: the third star takes a play in about the
  // best quarter, yet never only the best one; the second about the middle; the worst win
  // found keeps one star. With fewer than three different scores not every count of stars
  // can be told apart, and the thresholds give what they can.
  static StarScores Propose(std::vector<int64_t> scores);
  // A winning play: its score (the bonus for each bird not thrown included) and the birds it
  // threw.
  struct Win {
    int64_t Score = 0;
    int Birds = 0;
  };
  // The third star asks for at least this much more than the second, so the two stars are
  // different goals and not a few points of rubble apart.
  static constexpr double Apart = 1.10;
  // The least third star Apart above `two`, in whole points (1.10 = 11/10, kept out of floating
  // point: 1.1 * 106000 is a hair above 116600).
  static constexpr int64_t LeastThree(int64_t two) { return (two * 11 + 9) / 10; }
  // Groups smaller than this are too few plays to set stars by.
  static constexpr size_t GroupPlays = 5;
  // Thresholds from wins made over many bird orders and hands, set within the wins of the
  // commonest bird count (the fewer birds among equals), which is what most players will have
  // thrown when they win: the second star at about its 40th percentile and the third at about
  // its 80th, at least Apart above the second, each count of stars earned by some of its plays,
  // so that the bonus for a bird kept is not what alone gives a star. When that group cannot
  // hold them, the wins are taken all together (the bonus then decides), and failing that the
  // thresholds stand Apart from about the middle of them; SharedGroup says which it came to.
  static StarScores FromWins(const std::vector<Win>& wins);
  // The bird count of the commonest group when it has at least GroupPlays wins and its plays
  // earn one, two and three stars under these thresholds; 0 when not, or the thresholds are
  // not Apart.
  int SharedGroup(const std::vector<Win>& wins) const;
  // These thresholds with the third raised, when it must be, to Apart above the second (to
  // a multiple of 10): for a level whose stars cannot be set from wins, the search having won
  // none, so that its stars are still two different goals.
  StarScores SetApart() const;
  bool StandApart() const { return Two > 0 && Three >= LeastThree(Two); }

  // How many of `scores` earn one, two and three stars under these thresholds.
  std::array<int, 3> Counts(const std::vector<int64_t>& scores) const;
  // How many different scores there are: as many counts of stars, at most, can be set apart.
  static size_t DistinctCount(std::vector<int64_t> scores);
};
