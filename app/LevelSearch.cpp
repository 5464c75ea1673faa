// The validator's search: the grid of throws tried for each bird, the plan found bird by
// bird, the last bird's throws counted, more wins sampled for the stars, and the budget of
// attempts its progress figures come from.
#include "app/LevelValidator.h"

#include <algorithm>
#include <cmath>

std::vector<LevelValidator::Throw> LevelValidator::Candidates(const std::string& birdType, float maxPull) {
  // The launch speed grows with the square of the pull: these shares of the fastest throw
  // (pulls of 1.06 to 1.46 for a full pull of 1.5), and launch angles from a flat shot to a
  // high lob.
  static const float SpeedShares[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.95f};
  static const float Degrees[] = {-5, 5, 15, 25, 35, 45, 55, 65};
  // Taps for the birds with a tap ability: early, mid-flight, late (frames at 60 per second).
  static const int Taps[] = {20, 40, 65};
  const bool taps = birdType == "SpeedUp" || birdType == "Cluster";
  std::vector<Throw> out;
  for (float share : SpeedShares)
    for (float deg : Degrees) {
      const float d = maxPull * std::sqrt(share);
      const float a = deg * 3.14159265f / 180.0f;
      const Vec2 pull{-d * std::cos(a), -d * std::sin(a)};
      if (!taps) {
        out.push_back({pull, -1});
        continue;
      }
      for (int t : Taps) out.push_back({pull, t});
    }
  return out;
}

bool LevelValidator::Better(const Outcome& a, const Outcome& b) {
  if (a.Stuck != b.Stuck) return !a.Stuck;
  if (a.Won != b.Won) return a.Won;
  if (a.PigsLeft != b.PigsLeft) return a.PigsLeft < b.PigsLeft;
  return a.PigHealthLeft < b.PigHealthLeft - 0.01f;
}

bool LevelValidator::SearchFrom(int level, std::vector<Throw> prefix, const std::vector<std::string>& types,
                                std::vector<Throw>& plan, int& birdsNeeded, Report& wins) {
  plan = prefix;
  while (prefix.size() < types.size()) {
    Outcome best;
    best.Stuck = true;
    Throw bestThrow;
    const std::vector<Throw> candidates = Candidates(types[prefix.size()], _maxPull);
    Budget bird(*this, static_cast<int>(candidates.size()));
    for (const Throw& c : candidates) {
      prefix.push_back(c);
      const Outcome o = Play(level, prefix);
      prefix.pop_back();
      if (o.Won) {
        prefix.push_back(c);
        wins.AddWin(prefix, o.Score);
        plan = prefix;
        birdsNeeded = static_cast<int>(prefix.size());
        return true;
      }
      if (Better(o, best)) {
        best = o;
        bestThrow = c;
      }
    }
    // Nothing ended the level; this bird's best throw stays and the next bird is searched.
    if (best.Stuck || best.Ended) break;
    prefix.push_back(bestThrow);
    plan = prefix;
  }
  return false;
}

LevelValidator::Report LevelValidator::Validate(int level) {
  Report r;
  r.Level = level;
  std::vector<std::string> types;
  _planned = false;
  Budget whole(*this, 1);
  const Outcome probe = Play(level, {}, &types);
  r.BirdsGiven = static_cast<int>(types.size());
  r.Stars = {probe.TwoStarScore, probe.ThreeStarScore};
  if (probe.Stuck || types.empty()) return r;
  if (probe.MaxPull > 0) _maxPull = probe.MaxPull;
  // The worst case: every first throw, then the follow-ups, the last bird's throws counted
  // and the sampling for the stars.
  const int follow = FollowBound(types), last = LastBound(types);
  const int sample = _sampleStars && types.size() > 1 ? SampleBound(types) : 0;
  const int firstThrows = static_cast<int>(Candidates(types[0], _maxPull).size());
  _budgets.back() = firstThrows + (types.size() > 1 ? static_cast<int>(Followed) * follow + last + sample : 0);
  _planned = true;
  Reported();

  std::vector<First> firsts;
  for (const Throw& c : Candidates(types[0], _maxPull)) {
    firsts.push_back({c, Play(level, {c})});
    if (firsts.back().outcome.Won) {
      ++r.FirstThrowWins;
      r.AddWin({c}, firsts.back().outcome.Score);
      if (r.BirdsNeeded == 0) {
        r.BirdsNeeded = 1;
        r.Plan = {c};
      }
    }
  }
  r.FirstThrows = static_cast<int>(firsts.size());
  r.LastThrows = r.FirstThrows;
  r.LastThrowWins = r.FirstThrowWins;
  if (types.size() == 1) return r;
  std::stable_sort(firsts.begin(), firsts.end(), [](const First& a, const First& b) { return Better(a.outcome, b.outcome); });
  // The most promising first throws, each followed bird by bird.
  if (r.BirdsNeeded == 1) {
    // Won by one bird; wins with more birds (a smaller bonus) show what fewer stars take.
    whole.Limit(sample);
    if (_sampleStars) SampleMoreWins(level, types, firsts, 0, r);
    return r;
  }
  size_t i = 0;
  {
    Budget part(*this, static_cast<int>(Followed) * follow);
    for (; i < firsts.size() && i < Followed; ++i) {
      part.Limit(static_cast<int>(Followed - i) * Likely(Part::FollowUp, follow));
      if (firsts[i].outcome.Stuck || firsts[i].outcome.Ended) break;
      std::vector<Throw> plan;
      int needed = 0;
      Budget one(*this, follow, Part::FollowUp);
      if (SearchFrom(level, {firsts[i].throw_}, types, plan, needed, r)) {
        if (r.BirdsNeeded == 0 || needed < r.BirdsNeeded) {
          r.BirdsNeeded = needed;
          r.Plan = plan;
        }
        if (needed == 2) {
          ++i;
          break;  // no other first throw can do better
        }
      } else if (r.Plan.empty()) {
        r.Plan = plan;
      }
    }
  }
  if (r.BirdsNeeded >= 2) {
    whole.Limit(Likely(Part::LastThrows, last) + sample);
    {
      Budget part(*this, static_cast<int>(Candidates(types[r.Plan.size() - 1], _maxPull).size()), Part::LastThrows);
      CountLastThrows(level, types, r);
    }
    whole.Limit(sample);
    if (_sampleStars) SampleMoreWins(level, types, firsts, i, r);
  }
  return r;
}

void LevelValidator::CountLastThrows(int level, const std::vector<std::string>& types, Report& r) {
  // Every throw of the last bird after the plan's earlier ones: the search stopped at the
  // first that won, so how narrow that last shot is remains to be counted.
  r.LastThrows = static_cast<int>(Candidates(types[r.Plan.size() - 1], _maxPull).size());
  r.LastThrowWins = CountWinningLastThrows(level, types, r.Plan, r);
}

int LevelValidator::CountWinningLastThrows(int level, const std::vector<std::string>& types,
                                           const std::vector<Throw>& plan, Report& r) {
  std::vector<Throw> prefix(plan.begin(), plan.end() - 1);
  const Throw& planned = plan.back();
  int won = 0;
  for (const Throw& c : Candidates(types[prefix.size()], _maxPull)) {
    prefix.push_back(c);
    const Outcome o = Play(level, prefix);
    if (!o.Won) {
      prefix.pop_back();
      continue;
    }
    ++won;
    // The plan's own last throw was counted when the search found it.
    const bool same = c.Pull.x == planned.Pull.x && c.Pull.y == planned.Pull.y && c.TapFrames == planned.TapFrames;
    if (!same) r.AddWin(prefix, o.Score);
    prefix.pop_back();
  }
  return won;
}

bool LevelValidator::EnoughWins(const std::vector<int64_t>& scores) {
  return scores.size() >= EnoughPlays && StarScores::DistinctCount(scores) >= EnoughDifferent;
}

void LevelValidator::SampleMoreWins(int level, const std::vector<std::string>& types, const std::vector<First>& firsts,
                                    size_t from, Report& r) {
  // From the next best first throws that did not win, the follow-up that wins and every
  // last throw that also does, until the plays found are enough to set three stars apart.
  // A level that few plays win gets more first throws followed.
  const int follow = FollowBound(types), last = LastBound(types);
  Budget all(*this, SampleBound(types));
  const size_t winsBefore = r.WinScores.size();
  size_t followed = 0;
  for (size_t i = from; i < firsts.size(); ++i) {
    const First& f = firsts[i];
    const size_t most = r.WinScores.size() < SampleRare ? SampleFollowedWhenRare : SampleFollowed;
    // Follow-ups still to come: at most `most`, and once some have run, about as many as
    // it takes at the wins each brought to reach the plays wanted.
    size_t more = most > followed ? most - followed : 0;
    const size_t found = r.WinScores.size() - winsBefore;
    if (found > 0 && r.WinScores.size() < EnoughPlays) {
      const double each = static_cast<double>(found) / static_cast<double>(followed);
      more = std::min(more, static_cast<size_t>(std::ceil(static_cast<double>(EnoughPlays - r.WinScores.size()) / each)));
    }
    all.Limit(static_cast<int>(more) * (Likely(Part::FollowUp, follow) + Likely(Part::LastThrows, last)));
    if (EnoughWins(r.WinScores) || followed == most) break;
    if (f.outcome.Won) continue;
    if (f.outcome.Stuck || f.outcome.Ended) break;
    ++followed;
    std::vector<Throw> plan;
    int needed = 0;
    bool won = false;
    {
      Budget one(*this, follow, Part::FollowUp);
      won = SearchFrom(level, {f.throw_}, types, plan, needed, r);
    }
    // The last bird's throws after a win: as many as that bird has.
    Budget count(*this, won ? static_cast<int>(Candidates(types[plan.size() - 1], _maxPull).size()) : 0,
                 Part::LastThrows);
    if (won) CountWinningLastThrows(level, types, plan, r);
  }
}

int LevelValidator::SampleBound(const std::vector<std::string>& types) const {
  return static_cast<int>(SampleFollowedWhenRare) * (FollowBound(types) + LastBound(types));
}

int LevelValidator::Estimate() const {
  int left = 0;
  for (int b : _budgets) left += b;
  return _attempts + left;
}

void LevelValidator::Reported() {
  if (_progress && _planned) _progress(_attempts, Estimate());
}

int LevelValidator::Likely(Part kind, int bound) const {
  const Cost& c = _costs[static_cast<size_t>(kind)];
  if (kind == Part::Other || c.Parts == 0) return bound;
  // Parts of one kind differ a lot (a follow-up may win with its first throw or try every
  // one), so what those before took is met halfway with the worst case.
  const int mean = (c.Attempts + c.Parts - 1) / c.Parts;
  return std::min(bound, (mean + bound + 1) / 2);
}

LevelValidator::Budget::Budget(LevelValidator& v, int bound, Part kind)
    : _v(v), _index(v._budgets.size()), _kind(kind), _start(v._attempts) {
  int share = std::max(0, v.Likely(kind, bound));
  // Taken from the part around, which counted this one in its own reserve; never more, so
  // opening a part never raises the estimate.
  if (!v._budgets.empty()) {
    share = std::min(share, v._budgets.back());
    v._budgets.back() -= share;
  }
  v._budgets.push_back(share);
}

LevelValidator::Budget::~Budget() {
  const int left = _v._budgets.back();
  _v._budgets.pop_back();
  if (_kind != Part::Other) {
    Cost& c = _v._costs[static_cast<size_t>(_kind)];
    c.Attempts += _v._attempts - _start;
    ++c.Parts;
  }
  if (!_v._budgets.empty()) _v._budgets.back() += left;
  else if (left > 0) _v.Reported();
}

void LevelValidator::Budget::Limit(int attempts) {
  int& left = _v._budgets[_index];
  if (attempts >= left) return;
  left = std::max(0, attempts);
  _v.Reported();
}

int LevelValidator::FollowBound(const std::vector<std::string>& types) const {
  int n = 0;
  for (size_t k = 1; k < types.size(); ++k) n += static_cast<int>(Candidates(types[k], _maxPull).size());
  return n;
}

int LevelValidator::LastBound(const std::vector<std::string>& types) const {
  int n = 0;
  for (size_t k = 1; k < types.size(); ++k) n = std::max(n, static_cast<int>(Candidates(types[k], _maxPull).size()));
  return n;
}
