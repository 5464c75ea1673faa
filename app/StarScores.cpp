#include "app/StarScores.h"

#include <algorithm>

size_t StarScores::DistinctCount(std::vector<int64_t> scores) {
  std::sort(scores.begin(), scores.end());
  return static_cast<size_t>(std::unique(scores.begin(), scores.end()) - scores.begin());
}

namespace {
// Scores this far apart, or a hundredth of the higher, stand clearly apart.
constexpr int64_t ClearGap = 100;

// The roundest number above `below` and at most `upTo`: a threshold there splits the plays
// exactly as `upTo` does, and reads better.
int64_t RoundBetween(int64_t below, int64_t upTo) {
  for (int64_t step : {10000, 5000, 1000, 500, 100, 50, 10}) {
    const int64_t c = (below / step + 1) * step;
    if (c <= upTo) return c;
  }
  return upTo;
}
}  // namespace

StarScores StarScores::Propose(std::vector<int64_t> scores) {
  StarScores stars;
  if (scores.empty()) return stars;
  std::sort(scores.begin(), scores.end());
  std::vector<int64_t> distinct = scores;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const size_t n = scores.size();
  // About the best quarter, but at least two plays reach it: not only the one best shot.
  int64_t three = scores[std::min(n >= 2 ? n - 2 : 0, n * 3 / 4)];
  int64_t two = scores[n / 3];
  if (distinct.size() >= 3) {
    three = std::max(three, distinct[2]);
    // The worst win found stays at one star, and the second star lies below the third.
    if (two <= distinct[0]) two = distinct[1];
    if (two >= three) two = *(std::lower_bound(distinct.begin(), distinct.end(), three) - 1);
  } else {
    // Too few different scores: the best found earns three stars, the rest what is left.
    three = distinct.back();
    two = distinct.size() == 2 ? distinct.back() : distinct.front();
  }
  auto roundDown = [&](int64_t v) {
    auto at = std::lower_bound(distinct.begin(), distinct.end(), v);
    return at == distinct.begin() ? v : RoundBetween(*(at - 1), v);
  };
  auto clampScore = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, INT32_MAX)); };
  stars.Two = clampScore(roundDown(two));
  stars.Three = clampScore(roundDown(three));

  // Better still, both split the plays where their scores stand clearly apart: two plays a
  // few points apart are not a better and a worse one. The nearest such split to each, within
  // a quarter of the plays, with two plays at least above the third star and one below the
  // second.
  auto clearSplit = [&](size_t k) {
    return k > 0 && k < n && scores[k] - scores[k - 1] >= std::max<int64_t>(ClearGap, scores[k] / 100);
  };
  auto nearest = [&](size_t target, size_t lo, size_t hi) -> size_t {
    for (size_t d = 0; d <= n / 4; ++d) {
      if (target >= d && target - d >= lo && target - d <= hi && clearSplit(target - d)) return target - d;
      if (target + d >= lo && target + d <= hi && clearSplit(target + d)) return target + d;
    }
    return 0;
  };
  auto indexOf = [&](int64_t v) { return static_cast<size_t>(std::lower_bound(scores.begin(), scores.end(), v) - scores.begin()); };
  if (n >= 5) {
    const size_t k3 = nearest(indexOf(three), 2, n - 2);
    const size_t k2 = k3 ? nearest(std::min(indexOf(two), k3 - 1), 1, k3 - 1) : 0;
    if (k3 && k2) {
      stars.Three = clampScore(RoundBetween(scores[k3 - 1], scores[k3]));
      stars.Two = clampScore(RoundBetween(scores[k2 - 1], scores[k2]));
    }
  }
  return stars;
}

std::array<int, 3> StarScores::Counts(const std::vector<int64_t>& scores) const {
  std::array<int, 3> counts{0, 0, 0};
  for (int64_t s : scores) ++counts[static_cast<size_t>((s >= Two) + (s >= Three))];
  return counts;
}
