#include "app/StarScores.h"

#include <algorithm>
#include <cmath>
#include <map>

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

namespace {
// The pair of thresholds nearest the 40th and 80th percentiles of `sorted` that leaves a play
// under the second star, one between and one at the third, the third Apart above the second;
// false when the scores spread too little for that. A threshold may lie anywhere in the gap
// below the play it admits, so the second is taken as low in its gap as the third needs.
bool SplitApart(const std::vector<int64_t>& sorted, StarScores& out) {
  const size_t n = sorted.size();
  const double twoAt = 0.4 * static_cast<double>(n), threeAt = 0.8 * static_cast<double>(n);
  double best = -1;
  for (size_t i = 1; i + 1 < n; ++i) {
    if (sorted[i] == sorted[i - 1]) continue;  // a threshold between equal scores splits nothing
    for (size_t j = i + 1; j < n; ++j) {
      // The highest second star the third at sorted[j] stands Apart from, within its gap.
      const int64_t highestTwo = std::min(sorted[i], sorted[j] * 10 / 11);
      if (sorted[j] == sorted[j - 1] || highestTwo <= sorted[i - 1]) continue;
      const double cost = std::abs(static_cast<double>(i) - twoAt) + std::abs(static_cast<double>(j) - threeAt);
      if (best >= 0 && cost >= best) continue;
      best = cost;
      // As round as the gap below each allows; the third no nearer the second than Apart.
      const int64_t two = RoundBetween(sorted[i - 1], highestTwo);
      const int64_t floor3 = std::max(sorted[j - 1], StarScores::LeastThree(two) - 1);
      out.Two = static_cast<int32_t>(std::clamp<int64_t>(two, 1, INT32_MAX));
      out.Three = static_cast<int32_t>(std::clamp<int64_t>(RoundBetween(floor3, sorted[j]), 1, INT32_MAX));
    }
  }
  return best >= 0;
}

std::map<int, std::vector<int64_t>> ByBirds(const std::vector<StarScores::Win>& wins) {
  std::map<int, std::vector<int64_t>> groups;
  for (const StarScores::Win& w : wins) groups[w.Birds].push_back(w.Score);
  for (auto& [birds, scores] : groups) std::sort(scores.begin(), scores.end());
  return groups;
}

// The group of the commonest bird count (fewer birds first among equals): what most players
// will have thrown when they win, so the stars they can earn are told apart there.
std::map<int, std::vector<int64_t>>::const_iterator Commonest(const std::map<int, std::vector<int64_t>>& groups) {
  auto found = groups.end();
  for (auto g = groups.begin(); g != groups.end(); ++g)
    if (found == groups.end() || g->second.size() > found->second.size()) found = g;
  return found;
}
}  // namespace

StarScores StarScores::FromWins(const std::vector<Win>& wins) {
  StarScores stars;
  if (wins.empty()) return stars;
  const std::map<int, std::vector<int64_t>> groups = ByBirds(wins);
  const auto common = Commonest(groups);
  if (common->second.size() >= GroupPlays && SplitApart(common->second, stars)) return stars;
  std::vector<int64_t> all;
  for (const Win& w : wins) all.push_back(w.Score);
  std::sort(all.begin(), all.end());
  if (SplitApart(all, stars)) return stars;
  // Too little spread for three counts: the middle win earns two stars, and three take Apart
  // more than that, beyond what these plays reached if need be.
  const int64_t two = std::max<int64_t>(1, all[all.size() / 2]);
  stars.Two = static_cast<int32_t>(std::min<int64_t>(two, INT32_MAX));
  stars.Three = static_cast<int32_t>(std::min<int64_t>(LeastThree(stars.Two), INT32_MAX));
  return stars;
}

int StarScores::SharedGroup(const std::vector<Win>& wins) const {
  if (!StandApart()) return 0;
  const auto groups = ByBirds(wins);
  const auto common = Commonest(groups);
  if (common == groups.end() || common->second.size() < GroupPlays) return 0;
  const std::array<int, 3> c = Counts(common->second);
  return c[0] > 0 && c[1] > 0 && c[2] > 0 ? common->first : 0;
}

StarScores StarScores::SetApart() const {
  if (Two <= 0 || StandApart()) return *this;
  const int64_t least = LeastThree(Two);
  return {Two, static_cast<int32_t>(std::min<int64_t>((least + 9) / 10 * 10, INT32_MAX))};
}
