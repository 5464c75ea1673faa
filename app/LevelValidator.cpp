#include "app/LevelValidator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "app/GameApp.h"
#include "app/LevelFiles.h"
#include "app/ProofLines.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/physics/Bird.h"
#include "game/physics/BirdManager.h"
#include "game/physics/Health.h"
#include "game/physics/SlingShot.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"

namespace {
// Game time a throw may take from its release to the next bird or the level's end: the
// settle rule alone waits 7 s, the camera's return and the next bird's walk add a few.
constexpr double ThrowSeconds = 40;
// Game time to wait for a bird to reach the slingshot.
constexpr double BirdSeconds = 15;

bool Shown(const Ref<SceneObject>& view) {
  const SceneObject* o = view.Get();
  return o && o->ActiveInHierarchy();
}

// A bird waits on the slingshot, ready to be pulled.
bool BirdReady() {
  const SlingShot* s = SlingShot::Instance();
  return s && s->IsActiveAndEnabled() && s->SlingshotState == SlingshotState::Idle && s->BirdToThrow.Get() &&
         GameManager::CurrentGameState() == GameState::Playing;
}

// Taps land low on the field, clear of the pause button and the captions.
Vec2 TapPoint() { return {Screen::Width() * 0.5f, Screen::Height() * 0.9f}; }
// Frames between taps that should bring the first bird: the confirmation panel may still be
// fading out over the field, and a tap on it does not count.
constexpr uint64_t RetapFrames = 10;
}  // namespace

LevelValidator::Outcome LevelValidator::Play(int level, const std::vector<Throw>& plan,
                                             std::vector<std::string>* birdTypes, const AppOptions* options) {
  ++_attempts;
  if (!_budgets.empty() && _budgets.back() > 0) --_budgets.back();
  AppOptions o = options ? *options : _base;
  o.headless = true;
  o.level = level;
  o.input.clear();
  o.trace.clear();
  Outcome out;
  {
    GameApp app(o);
    std::string error;
    if (app.Start(error)) out = PlayIn(app, plan, birdTypes);
    else out.Stuck = true;
  }
  Reported();
  return out;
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

LevelValidator::Outcome LevelValidator::PlayIn(GameApp& app, const std::vector<Throw>& plan,
                                               std::vector<std::string>* birdTypes) {
  Outcome out;
  Host& host = app.GetHost();
  const int level = LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : 0;
  const double dt = app.Options().dt;
  Input* input = Input::Find();
  const uint64_t throwFrames = static_cast<uint64_t>(ThrowSeconds / dt);
  const uint64_t birdFrames = static_cast<uint64_t>(BirdSeconds / dt);

  enum class Phase { Open, WaitBird, Pull, Fly };
  Phase phase = Phase::Open;
  uint64_t frame = 0, phaseFrame = 0;
  size_t next = 0;  // the throw of the plan to make next
  int pullStep = 0;
  bool upPending = false;  // a tap's release, due in the frame after its press
  std::vector<SceneObject*> pigs;
  auto enter = [&](Phase p) {
    phase = p;
    phaseFrame = frame;
  };
  for (;;) {
    if (upPending) {
      input->QueuePointer(PointerAction::Up, TapPoint());
      upPending = false;
    }
    if (!app.StepFrame()) {
      out.Stuck = true;
      return out;
    }
    ++frame;
    const GameController* controller = GameController::Instance();
    if (!controller) {
      out.Stuck = true;
      return out;
    }
    if (Shown(controller->WinView) || Shown(controller->LoseView)) {
      out.Ended = true;
      out.Won = Shown(controller->WinView);
      if (out.Won) {
        out.PigsLeft = 0;
        out.PigHealthLeft = 0;
        out.Score = controller->LastScore();
      }
      return out;
    }
    // Counted before the level's end takes its content away.
    host.FindAllWithTag("Pig", pigs);
    out.PigsLeft = static_cast<int>(pigs.size());
    out.PigHealthLeft = 0;
    for (const SceneObject* p : pigs)
      if (const Health* h = p->GetComponent<Health>()) out.PigHealthLeft += std::max(0.0f, h->StartHealth);

    const uint64_t inPhase = frame - phaseFrame;
    switch (phase) {
      case Phase::Open:
        if (GameManager::CurrentGameState() == GameState::Start && frame > 2) {
          if (const SlingShot* s = SlingShot::Instance()) out.MaxPull = s->MaxPull;
          if (const LevelManager* levels = LevelManager::Instance())
            if (const SceneObject* o = levels->GetCurrentLevel())
              if (const Level* l = o->GetComponent<Level>()) {
                out.TwoStarScore = l->TwoStarScore;
                out.ThreeStarScore = l->ThreeStarScore;
              }
          if (birdTypes) {
            birdTypes->clear();
            if (BirdManager* birds = BirdManager::Instance())
              for (const Ref<SceneObject>& b : birds->GetCurrentLevelBirds())
                if (const Bird* bird = b.Get() ? b.Get()->GetComponent<Bird>() : nullptr)
                  birdTypes->push_back(EnumNames<BirdType>::Names[static_cast<int>(bird->Type)]);
          }
          // The first tap on the field brings the first bird.
          input->QueuePointer(PointerAction::Down, TapPoint());
          upPending = true;
          enter(Phase::WaitBird);
        } else if (inPhase > birdFrames) {
          out.Stuck = true;
          return out;
        }
        break;
      case Phase::WaitBird:
        if (GameManager::CurrentGameState() == GameState::Start && inPhase % RetapFrames == 0) {
          input->QueuePointer(PointerAction::Down, TapPoint());
          upPending = true;
        }
        if (BirdReady()) {
          if (next == plan.size()) return out;
          input->QueuePointerAtWorld(PointerAction::Down, SlingShot::Instance()->BirdToThrow.Get()->Position().XY());
          pullStep = 0;
          enter(Phase::Pull);
        } else if (inPhase > birdFrames) {
          out.Stuck = true;
          return out;
        }
        break;
      case Phase::Pull: {
        const SlingShot* s = SlingShot::Instance();
        const Vec2 target = s->BirdWaitPosition.Get()->Position().XY() + plan[next].Pull;
        ++pullStep;
        if (pullStep <= 2) {
          input->QueuePointerAtWorld(PointerAction::Move, target);
        } else if (pullStep == 3) {
          input->QueuePointerAtWorld(PointerAction::Up, target);
        } else if (s->SlingshotState == SlingshotState::BirdFlying) {
          ++next;
          ++out.Thrown;
          enter(Phase::Fly);
        } else if (pullStep > 6) {
          Log::Error("VALIDATOR: [level " + std::to_string(level) + "] the pull did not take the bird");
          out.Stuck = true;
          return out;
        }
        break;
      }
      case Phase::Fly: {
        const int tap = plan[next - 1].TapFrames;
        if (tap >= 0 && inPhase == static_cast<uint64_t>(tap)) {
          input->QueuePointer(PointerAction::Down, TapPoint());
          upPending = true;
        }
        if (BirdReady()) {
          if (next == plan.size()) return out;
          enter(Phase::WaitBird);
        } else if (inPhase > throwFrames) {
          out.Stuck = true;
          return out;
        }
        break;
      }
    }
  }
}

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

size_t LevelValidator::DistinctCount(std::vector<int64_t> scores) {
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

LevelValidator::StarScores LevelValidator::ProposeStars(std::vector<int64_t> scores) {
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

std::array<int, 3> LevelValidator::StarCounts(const std::vector<int64_t>& scores, StarScores stars) {
  std::array<int, 3> counts{0, 0, 0};
  for (int64_t s : scores) ++counts[static_cast<size_t>((s >= stars.Two) + (s >= stars.Three))];
  return counts;
}

namespace {
// Better result first: a win, then fewer pigs, then less health left in them.
bool Better(const LevelValidator::Outcome& a, const LevelValidator::Outcome& b) {
  if (a.Stuck != b.Stuck) return !a.Stuck;
  if (a.Won != b.Won) return a.Won;
  if (a.PigsLeft != b.PigsLeft) return a.PigsLeft < b.PigsLeft;
  return a.PigHealthLeft < b.PigHealthLeft - 0.01f;
}
}  // namespace

bool LevelValidator::SearchFrom(int level, std::vector<Throw> prefix, const std::vector<std::string>& types,
                                std::vector<Throw>& plan, int& birdsNeeded, std::vector<int64_t>& winScores) {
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
        winScores.push_back(o.Score);
        prefix.push_back(c);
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
      r.WinScores.push_back(firsts.back().outcome.Score);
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
      if (SearchFrom(level, {firsts[i].throw_}, types, plan, needed, r.WinScores)) {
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
  r.LastThrowWins = CountWinningLastThrows(level, types, r.Plan, r.WinScores);
}

int LevelValidator::CountWinningLastThrows(int level, const std::vector<std::string>& types,
                                           const std::vector<Throw>& plan, std::vector<int64_t>& winScores) {
  std::vector<Throw> prefix(plan.begin(), plan.end() - 1);
  const Throw& planned = plan.back();
  int wins = 0;
  for (const Throw& c : Candidates(types[prefix.size()], _maxPull)) {
    prefix.push_back(c);
    const Outcome o = Play(level, prefix);
    prefix.pop_back();
    if (!o.Won) continue;
    ++wins;
    // The plan's own last throw was counted when the search found it.
    const bool same = c.Pull.x == planned.Pull.x && c.Pull.y == planned.Pull.y && c.TapFrames == planned.TapFrames;
    if (!same) winScores.push_back(o.Score);
  }
  return wins;
}

bool LevelValidator::EnoughWins(const std::vector<int64_t>& scores) {
  return scores.size() >= EnoughPlays && DistinctCount(scores) >= EnoughDifferent;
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
      won = SearchFrom(level, {f.throw_}, types, plan, needed, r.WinScores);
    }
    // The last bird's throws after a win: as many as that bird has.
    Budget count(*this, won ? static_cast<int>(Candidates(types[plan.size() - 1], _maxPull).size()) : 0,
                 Part::LastThrows);
    if (won) CountWinningLastThrows(level, types, plan, r.WinScores);
  }
}

int LevelValidator::SampleBound(const std::vector<std::string>& types) const {
  return static_cast<int>(SampleFollowedWhenRare) * (FollowBound(types) + LastBound(types));
}

LevelValidator::Settling LevelValidator::Settle(int level, double seconds) {
  AppOptions o = _base;
  o.headless = true;
  o.level = level;
  o.input.clear();
  o.trace.clear();
  Settling out;
  out.Level = level;
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return out;
  Host& host = app.GetHost();
  // The level is open and waits for the first tap once the game has started.
  for (int frame = 0; frame < 600 && !(GameManager::CurrentGameState() == GameState::Start && frame > 2); ++frame)
    if (!app.StepFrame()) return out;
  std::vector<SceneObject*> pieces, found;
  for (const char* tag : {"Brick", "Pig"}) {
    host.FindAllWithTag(tag, found);
    pieces.insert(pieces.end(), found.begin(), found.end());
  }
  std::vector<Vec3> start;
  for (const SceneObject* p : pieces) start.push_back(p->Position());
  const uint64_t frames = static_cast<uint64_t>(seconds / o.dt + 0.5);
  for (uint64_t f = 0; f < frames; ++f)
    if (!app.StepFrame()) return out;
  out.Pieces = static_cast<int>(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const SceneObject* p = pieces[i];
    if (!p->ActiveInHierarchy()) ++out.Broken;
    const float moved = (p->Position() - start[i]).Magnitude();
    if (moved > out.MostMoved) out.MostMoved = moved, out.Mover = p->Name();
  }
  out.Ran = true;
  return out;
}

int LevelValidator::LevelCount() {
  AppOptions o = _base;
  o.headless = true;
  o.level = 0;
  o.levelFile.clear();  // the scene's levels only
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return -1;
  app.StepFrame();
  const LevelManager* levels = LevelManager::Instance();
  return levels ? levels->GetNumberOfLevels() : -1;
}

namespace {
struct Worker {
  pid_t pid;
  int index;  // of the level in the list
  int fd;
};

std::string TempFolder(const std::string& inside) {
  std::error_code ec;
  const std::filesystem::path parent = inside.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(inside);
  std::string pattern = (parent / "slingshot-levels-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::vector<int> LevelsToRun(const AppOptions& options, int count) {
  std::vector<int> out;
  for (int n : options.levels)
    if (n <= count) out.push_back(n);
  if (options.levels.empty())
    for (int n = 1; n <= count; ++n) out.push_back(n);
  return out;
}

// One line a report: level, given, needed, first throws and wins, last throws and wins,
// attempts, then the plan.
std::string Encode(const LevelValidator::Report& r, int attempts) {
  std::string s = std::to_string(r.Level) + " " + std::to_string(r.BirdsGiven) + " " + std::to_string(r.BirdsNeeded) + " " +
                  std::to_string(r.FirstThrows) + " " + std::to_string(r.FirstThrowWins) + " " +
                  std::to_string(r.LastThrows) + " " + std::to_string(r.LastThrowWins) + " " + std::to_string(attempts);
  char buf[64];
  for (const auto& t : r.Plan) {
    std::snprintf(buf, sizeof buf, " %.3f,%.3f,%d", t.Pull.x, t.Pull.y, t.TapFrames);
    s += buf;
  }
  s += " t" + std::to_string(r.Stars.Two) + ":" + std::to_string(r.Stars.Three);
  for (int64_t score : r.WinScores) s += " s" + std::to_string(score);
  return s + "\n";
}

bool Decode(const std::string& line, LevelValidator::Report& r, int& attempts) {
  std::istringstream in(line);
  if (!(in >> r.Level >> r.BirdsGiven >> r.BirdsNeeded >> r.FirstThrows >> r.FirstThrowWins >> r.LastThrows >>
        r.LastThrowWins >> attempts))
    return false;
  std::string t;
  while (in >> t) {
    if (t[0] == 's') {
      r.WinScores.push_back(std::strtoll(t.c_str() + 1, nullptr, 10));
      continue;
    }
    if (t[0] == 't') {
      std::sscanf(t.c_str() + 1, "%d:%d", &r.Stars.Two, &r.Stars.Three);
      continue;
    }
    LevelValidator::Throw th;
    if (std::sscanf(t.c_str(), "%f,%f,%d", &th.Pull.x, &th.Pull.y, &th.TapFrames) == 3) r.Plan.push_back(th);
  }
  return true;
}

// Runs `work` for each level in worker processes, at most `jobs` at a time (the host is one
// per process); each worker's one line of answer comes back through a pipe, empty when the
// worker died. The answers come in the order of `levels`.
std::vector<std::string> RunInWorkers(const AppOptions& base, const std::vector<int>& levels, int jobs,
                                      const std::function<std::string(const AppOptions&, int)>& work) {
  std::vector<std::string> answers(levels.size());
  std::vector<Worker> running;
  size_t next = 0;
  auto finish = [&](pid_t pid) {
    for (size_t i = 0; i < running.size(); ++i) {
      if (running[i].pid != pid) continue;
      std::string text;
      char buf[4096];
      for (ssize_t n; (n = read(running[i].fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
      close(running[i].fd);
      answers[static_cast<size_t>(running[i].index)] = text;
      running.erase(running.begin() + static_cast<long>(i));
      return;
    }
  };
  while (next < levels.size() || !running.empty()) {
    while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) break;
      const size_t index = next++;
      const int level = levels[index];
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        Log::SetStderr(false);  // the attempts' own lines would drown the table
        AppOptions o = base;
        if (o.physicsThreads == 0) o.physicsThreads = 1;  // the processes keep the cores busy already
        o.dataDir = (std::filesystem::path(base.dataDir) / std::to_string(level)).string();
        const std::string line = work(o, level);
        const ssize_t w = write(fds[1], line.data(), line.size());
        _exit(w == static_cast<ssize_t>(line.size()) ? 0 : 1);
      }
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        break;
      }
      running.push_back({pid, static_cast<int>(index), fds[0]});
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done <= 0) break;
    finish(done);
  }
  return answers;
}

std::vector<LevelValidator::Report> ValidateInParallel(const AppOptions& base, const std::vector<int>& levels, int jobs) {
  const std::vector<std::string> answers = RunInWorkers(base, levels, jobs, [](const AppOptions& o, int level) {
    // A level file's star scores are proposed, so its search samples as --write-thresholds does.
    LevelValidator v(o, o.writeThresholds || !o.levelFile.empty());
    return Encode(v.Validate(level), v.Attempts());
  });
  std::vector<LevelValidator::Report> reports;
  for (size_t i = 0; i < levels.size(); ++i) {
    LevelValidator::Report r;
    int attempts = 0;
    if (!Decode(answers[i], r, attempts)) r = {}, r.Level = levels[i];  // the worker died: not won
    reports.push_back(r);
  }
  return reports;
}
}  // namespace

AppOptions ValidationBase(const AppOptions& options, std::string& temp, const std::string& inside) {
  AppOptions base = options;
  base.headless = true;
  base.screenshot.clear();
  base.screenshotEvery = 0;
  temp = TempFolder(inside);
  base.dataDir = temp;
  return base;
}

int LevelValidator::LevelFileNumber() {
  AppOptions o = _base;
  o.headless = true;
  o.level = 0;
  std::string levelFile;
  std::swap(levelFile, o.levelFile);
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return 0;
  MyLevels* mine = MyLevels::Instance();
  if (!mine) {
    Log::Error("APP: --level-file " + levelFile + ": the scene " + o.scene + " has no place for levels of your own");
    return 0;
  }
  return mine->AddFile(levelFile);
}

namespace {
// What a run over the scene's levels in worker processes needs: the attempts' options (in a
// temporary data folder), the levels asked for and how many processes. False, with one line
// on stderr, when there is no folder or no level.
struct LevelRun {
  AppOptions base;
  std::string temp;
  std::vector<int> levels;
  int jobs = 1;
};

bool PrepareLevelRun(const AppOptions& options, const char* what, LevelRun& run) {
  run.base = ValidationBase(options, run.temp);
  if (run.temp.empty()) {
    std::fprintf(stderr, "slingshot: cannot make a temporary folder for the %s\n", what);
    return false;
  }
  const int count = LevelValidator(run.base).LevelCount();
  if (count <= 0) {
    std::fprintf(stderr, "slingshot: %s has no levels for the %s\n", options.scene.c_str(), what);
    return false;
  }
  run.jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  run.levels = LevelsToRun(options, count);
  if (!options.levelFile.empty()) {
    // One level of the player's own, numbered as it will be in every attempt's fresh data folder.
    const int number = LevelValidator(run.base).LevelFileNumber();
    if (number == 0) {
      std::error_code ec;
      std::filesystem::remove_all(run.temp, ec);
      return false;  // its error line named the file and what is wrong
    }
    run.levels = {number};
  }
  return true;
}
}  // namespace

int RunLevelValidation(const AppOptions& options) {
  LevelRun run;
  if (!PrepareLevelRun(options, "validation", run)) return 1;
  const std::vector<int>& levels = run.levels;
  std::printf("validating %zu levels of %s on %d processes\n", levels.size(), options.scene.c_str(), run.jobs);
  const std::vector<LevelValidator::Report> reports = ValidateInParallel(run.base, levels, run.jobs);
  std::error_code ec;
  std::filesystem::remove_all(run.temp, ec);

  // The difficulty figure: the fewest birds the search needed, less the share of the last
  // bird's throws that win (Report::Difficulty); it grows as levels get harder.
  std::printf("%6s %6s %7s %11s %10s %11s  %s\n", "level", "birds", "needed", "first wins", "last wins", "difficulty",
              "result");
  int failed = 0;
  for (const auto& r : reports) {
    const bool won = r.Won();
    failed += !won;
    char needed[16];
    std::snprintf(needed, sizeof needed, "%d", r.BirdsNeeded);
    std::printf("%6d %6d %7s %10.1f%% %9.1f%% %11.2f  %s\n", r.Level, r.BirdsGiven, won ? needed : "-",
                100.0 * r.Share(), 100.0 * r.LastShare(), r.Difficulty(), won ? "won" : "NOT WON");
  }
  std::printf("%zu levels, %d won, %d not won\n", reports.size(), static_cast<int>(reports.size()) - failed, failed);

  // Stars: the level's thresholds (with --write-thresholds, those proposed from the winning
  // plays), and how many of those plays earn one, two and three stars under them: each
  // count above 0 shows that count of stars reachable.
  std::map<int, std::string> files;
  std::string error;
  if (options.writeThresholds && options.levelFile.empty() && !LevelFiles::Find(options.scene, files, error)) {
    std::fprintf(stderr, "slingshot: %s\n", error.c_str());
    return 1;
  }
  std::printf("\n%6s %6s %9s %9s %6s %6s %6s  %s\n", "level", "wins", "2 stars", "3 stars", "1*", "2*", "3*", "stars");
  int unreachable = 0, written = 0, unwritten = 0;
  for (const auto& r : reports) {
    if (!r.Won() || r.WinScores.empty()) {
      std::printf("%6d %6s %9s %9s %6s %6s %6s  %s\n", r.Level, "-", "-", "-", "-", "-", "-", "not won");
      continue;
    }
    const bool propose = options.writeThresholds || !options.levelFile.empty();
    const LevelValidator::StarScores stars = propose ? LevelValidator::ProposeStars(r.WinScores) : r.Stars;
    if (stars.Two <= 0 && stars.Three <= 0) {
      ++unreachable;
      std::printf("%6d %6zu %9s %9s %6s %6s %6s  %s\n", r.Level, r.WinScores.size(), "-", "-", "-", "-", "-",
                  "NO THRESHOLDS");
      continue;
    }
    const std::array<int, 3> counts = LevelValidator::StarCounts(r.WinScores, stars);
    const bool all = counts[0] > 0 && counts[1] > 0 && counts[2] > 0;
    unreachable += !all;
    std::printf("%6d %6zu %9d %9d %6d %6d %6d  %s\n", r.Level, r.WinScores.size(), stars.Two, stars.Three, counts[0],
                counts[1], counts[2], all ? "1-3 reachable" : "NOT ALL REACHABLE");
    if (!options.levelFile.empty())
      std::printf("proposed star scores for %s: %d %d\n", options.levelFile.c_str(), stars.Two, stars.Three);
    if (!options.writeThresholds || !options.levelFile.empty()) continue;
    auto file = files.find(r.Level);
    if (file == files.end()) {
      std::fprintf(stderr, "slingshot: level %d: the scene includes no level file for it; its star scores are not written\n",
                   r.Level);
      ++unwritten;
    } else if (!LevelFiles::WriteStarScores(file->second, stars.Two, stars.Three, error)) {
      std::fprintf(stderr, "slingshot: level %d: %s\n", r.Level, error.c_str());
      ++unwritten;
    } else {
      ++written;
    }
  }
  std::printf("%d levels with every count of stars reachable, %d without\n",
              static_cast<int>(reports.size()) - failed - unreachable, unreachable);
  if (options.writeThresholds && options.levelFile.empty()) std::printf("star scores written to %d level files\n", written);
  return failed == 0 && unwritten == 0 && reports.size() == levels.size() ? 0 : 1;
}

int RunLevelProof(const AppOptions& options) {
  auto say = [](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  };
  // Given a data folder (the game's prover gives one it removes even after killing the
  // worker), the attempts work in a fresh folder inside it, never in what it holds.
  std::string temp;
  const AppOptions base = ValidationBase(options, temp, options.dataDir);
  if (temp.empty()) {
    say(ProofLines::Error("cannot make a temporary folder for the proof"));
    return 1;
  }
  // The attempts' own log lines stay out of the way; the first error says why a level that
  // does not open could not be proven.
  Log::SetStderr(false);
  std::error_code ec;
  std::string firstError;
  const int sink = Log::AddSink([&firstError](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error && firstError.empty()) firstError = text;
  });
  // A file of the player's is numbered as it will be in every attempt's fresh data folder.
  const int level = options.levelFile.empty() ? options.levels.front() : LevelValidator(base).LevelFileNumber();
  if (level == 0) {
    Log::RemoveSink(sink);
    std::filesystem::remove_all(temp, ec);
    say(ProofLines::Error(!firstError.empty() ? firstError : "cannot read the level file " + options.levelFile));
    return 1;
  }
  LevelValidator v(base, true);
  int shownAttempts = -1, shownEstimate = -1;
  v.OnProgress([&](int attempts, int estimate) {
    if (attempts == shownAttempts && estimate == shownEstimate) return;
    shownAttempts = attempts, shownEstimate = estimate;
    say(ProofLines::Progress(attempts, estimate));
  });
  const LevelValidator::Report r = v.Validate(level);
  Log::RemoveSink(sink);
  std::filesystem::remove_all(temp, ec);
  if (r.BirdsGiven == 0) {
    say(ProofLines::Error(!firstError.empty() ? firstError : "level " + std::to_string(level) + " has no birds to throw"));
    return 1;
  }
  LevelProver::Result result;
  result.Won = r.Won();
  result.BirdsGiven = r.BirdsGiven;
  result.BirdsNeeded = r.BirdsNeeded;
  result.Difficulty = r.Difficulty();
  if (result.Won) {
    const LevelValidator::StarScores stars = LevelValidator::ProposeStars(r.WinScores);
    result.TwoStarScore = stars.Two;
    result.ThreeStarScore = stars.Three;
  }
  result.Attempts = v.Attempts();
  say(ProofLines::Result(result));
  return result.Won ? 0 : 1;
}

int RunSettleCheck(const AppOptions& options) {
  LevelRun run;
  if (!PrepareLevelRun(options, "settling check", run)) return 1;
  const std::vector<int>& levels = run.levels;
  std::printf("leaving %zu levels of %s alone for %.0f s on %d processes\n", levels.size(), options.scene.c_str(),
              LevelValidator::SettleSeconds, run.jobs);
  const std::vector<std::string> answers = RunInWorkers(run.base, levels, run.jobs, [](const AppOptions& o, int level) {
    const LevelValidator::Settling r = LevelValidator(o).Settle(level);
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %d %.60s\n", r.Level, r.Ran, r.Pieces, r.MostMoved, r.Broken,
                  r.Mover.empty() ? "-" : r.Mover.c_str());
    return std::string(line);
  });
  std::error_code ec;
  std::filesystem::remove_all(run.temp, ec);
  std::printf("%6s %7s %11s %-10s %7s  %s\n", "level", "pieces", "most moved", "(which)", "broken", "result");
  int failed = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    LevelValidator::Settling r;
    int ran = 0;
    char mover[64] = "-";
    if (std::sscanf(answers[i].c_str(), "%d %d %d %f %d %63s", &r.Level, &ran, &r.Pieces, &r.MostMoved, &r.Broken,
                    mover) < 5)
      r.Level = levels[i];
    r.Mover = mover;
    r.Ran = ran != 0;
    failed += !r.Stands();
    std::printf("%6d %7d %9.3f m %-10s %7d  %s\n", r.Level, r.Pieces, r.MostMoved, r.Mover.c_str(), r.Broken,
                !r.Ran ? "DID NOT RUN" : r.Stands() ? "stands" : "MOVES");
  }
  std::printf("%zu levels, %d stand, %d do not\n", levels.size(), static_cast<int>(levels.size()) - failed, failed);
  return failed == 0 ? 0 : 1;
}

int RunDemo(const AppOptions& options) {
  std::string temp;
  AppOptions base = ValidationBase(options, temp);
  if (temp.empty()) return 1;
  std::vector<int> levels = options.levels;
  if (levels.empty()) levels = {1, 2, 3};
  const std::string shots = options.screenshotDir.empty() ? "demo" : options.screenshotDir;
  int failed = 0;
  for (int level : levels) {
    LevelValidator player(base);
    std::printf("demo: level %d: looking for a way to win...\n", level);
    std::fflush(stdout);
    const LevelValidator::Report r = player.Validate(level);
    AppOptions show = base;
    show.screenshotEvery = options.screenshotEvery > 0 ? options.screenshotEvery : 30;
    char folder[32];
    std::snprintf(folder, sizeof folder, "level-%03d", level);
    show.screenshotDir = (std::filesystem::path(shots) / folder).string();
    const LevelValidator::Outcome o = player.Play(level, r.Plan, nullptr, &show);
    failed += !o.Won;
    std::printf("demo: level %d %s with %d of %d birds; screenshots in %s\n", level, o.Won ? "won" : "lost", o.Thrown,
                r.BirdsGiven, std::filesystem::absolute(show.screenshotDir).string().c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  return failed == 0 ? 0 : 1;
}
