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
  // How many of `scores` earn one, two and three stars under these thresholds.
  std::array<int, 3> Counts(const std::vector<int64_t>& scores) const;
  // How many different scores there are: as many counts of stars, at most, can be set apart.
  static size_t DistinctCount(std::vector<int64_t> scores);
};
