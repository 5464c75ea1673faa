#include "app/PlayerSample.h"

#include <algorithm>
#include <cmath>

namespace {
// The lines followed at most: with more, each would be played on too few orders.
constexpr size_t MostLines = 8;
}  // namespace

uint64_t PlayerSample::Hand::Next() {
  // splitmix64: small, and the same numbers on every platform.
  uint64_t z = (_state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double PlayerSample::Hand::Between(double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53);
}

int PlayerSample::Hand::Between(int lo, int hi) {
  return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

void PlayerSample::Hand::Time(LevelValidator::Throw& t) {
  // A look before the press, a drag of a twentieth to a sixth of a second, a short hold.
  t.WaitFrames = Between(10, 60);
  t.DragFrames = Between(3, 10);
  t.HoldFrames = Between(0, 20);
}

LevelValidator::Throw PlayerSample::Hand::Jitter(const LevelValidator::Throw& aimed, float maxPull) {
  LevelValidator::Throw t = aimed;
  const float length = std::min(maxPull, aimed.Pull.Magnitude() * static_cast<float>(Between(0.97, 1.03)));
  const float angle = std::atan2(aimed.Pull.y, aimed.Pull.x) + static_cast<float>(Between(-2.0, 2.0)) * Pi / 180.0f;
  t.Pull = {length * std::cos(angle), length * std::sin(angle)};
  t.TapFrames = aimed.TapFrames < 0 ? Between(25, 60) : std::max(5, aimed.TapFrames + Between(-6, 6));
  Time(t);
  return t;
}

LevelValidator::Throw PlayerSample::Hand::Anywhere(float maxPull) {
  LevelValidator::Throw t;
  // The launch speed grows with the square of the pull, as in the search's grid.
  const float length = maxPull * static_cast<float>(std::sqrt(Between(0.5, 1.0)));
  const float angle = static_cast<float>(Between(-10.0, 70.0)) * Pi / 180.0f;
  t.Pull = {-length * std::cos(angle), -length * std::sin(angle)};
  t.TapFrames = Between(15, 80);
  Time(t);
  return t;
}

std::vector<size_t> PlayerSample::Chosen(size_t lines, size_t most) {
  std::vector<size_t> out;
  const size_t n = std::min(lines, most);
  for (size_t k = 0; k < n; ++k) out.push_back(k * lines / n);
  return out;
}

std::vector<LevelValidator::Throw> PlayerSample::Extended(const std::vector<LevelValidator::Throw>& line, int birds) {
  std::vector<LevelValidator::Throw> out = line;
  while (!line.empty() && static_cast<int>(out.size()) < birds) out.push_back(line.back());
  return out;
}

PlayerSample::Result PlayerSample::Play(LevelValidator& validator, const AppOptions& base, int level,
                                        const std::vector<std::vector<LevelValidator::Throw>>& lines, int birds,
                                        int sessions, int firstThrows, uint64_t seeds) {
  Result r;
  const LevelValidator::Outcome probe = validator.Play(level, {}, nullptr, &base);
  if (probe.Stuck) return r;
  r.Pigs = probe.PigsLeft;
  const float maxPull = probe.MaxPull > 0 ? probe.MaxPull : 1.5f;
  AppOptions o = base;
  const std::vector<size_t> chosen = Chosen(lines.size(), MostLines);
  std::vector<std::vector<LevelValidator::Throw>> aims;
  for (size_t c : chosen) aims.push_back(Extended(lines[c], birds));
  for (int s = 0; s < sessions && !aims.empty(); ++s) {
    // One person's session on the order this seed deals: bird by bird, a few tries of a
    // throw known to work there, keeping the one that did best and going on from it.
    o.seed = seeds + static_cast<uint64_t>(s);
    Hand hand(o.seed);
    std::vector<LevelValidator::Throw> kept;
    ++r.Sessions;
    bool won = false;
    const int playsBefore = r.Plays;
    for (int bird = 0; bird < birds && !won; ++bird) {
      LevelValidator::Outcome best;
      best.Stuck = true;
      LevelValidator::Throw bestThrow;
      for (int k = 0; k < TriesPerBird; ++k) {
        const auto& aim = aims[static_cast<size_t>(s + k) % aims.size()];
        std::vector<LevelValidator::Throw> plan = kept;
        plan.push_back(hand.Jitter(aim[std::min(static_cast<size_t>(bird), aim.size() - 1)], maxPull));
        const LevelValidator::Outcome out = validator.Play(level, plan, nullptr, &o);
        if (!won) ++r.Plays;  // the tries it took until the first win
        if (out.Won) {
          r.Wins.push_back({out.Score, out.Thrown});
          r.SessionsWon += !won;
          won = true;
        }
        if (LevelValidator::Better(out, best)) best = out, bestThrow = plan.back();
      }
      if (best.Stuck || best.Ended) break;
      kept.push_back(bestThrow);
    }
    r.SessionTries.push_back(won ? r.Plays - playsBefore : -(r.Plays - playsBefore));
  }
  double cleared = 0;
  for (int k = 0; k < firstThrows; ++k) {
    o.seed = seeds + FirstThrows + static_cast<uint64_t>(k);
    Hand hand(o.seed);
    const LevelValidator::Outcome out = validator.Play(level, {hand.Anywhere(maxPull)}, nullptr, &o);
    if (out.Stuck && !out.Ended) continue;
    ++r.FirstThrows;
    r.FirstThrowWins += out.Won;
    if (r.Pigs > 0) cleared += 1.0 - static_cast<double>(out.PigsLeft) / r.Pigs;
  }
  r.FirstCleared = r.FirstThrows ? cleared / r.FirstThrows : 0;
  return r;
}
