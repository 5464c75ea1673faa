#pragma once
// Proves levels winnable by playing them headless with the real game: each attempt is a fresh
// program state that opens the level as --level does and throws a planned sequence of pulls
// (with taps in flight for the birds that have a tap ability). The search goes bird by bird
// over a grid of pulls, keeping the best result of each bird before trying the next.
//
// The class is in three sources: LevelValidator.cpp plays a plan (and runs the settling
// check and the level count), LevelSearch.cpp searches for the plan and keeps its progress
// figures. The star scores proposed from the plays are StarScores'; the runs over many levels
// in worker processes are ValidatorWorkers'; the command line's entry points, ValidatorCommands.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/ScriptedPlayer.h"
#include "app/StarScores.h"
#include "platform/core/Math.h"

class LevelValidator {
 public:
  struct Throw {
    Vec2 Pull;           // world offset from the wait position at release
    int TapFrames = -1;  // frames after the release of the one tap; -1: no tap
    // A person's timing: frames looked at the bird waiting before pressing on it, frames the
    // drag takes, and frames held at full stretch before letting go. The search's own plans
    // keep the quickest hand (0, the player's drag, 0) they were proven with.
    int WaitFrames = 0;
    int DragFrames = ScriptedPlayer::DragFrames;
    int HoldFrames = 0;
  };
  struct Outcome {
    bool Won = false;
    bool Ended = false;   // the level was won or lost
    bool Stuck = false;   // a throw never settled, or a bird never came
    int PigsLeft = 0;
    float PigHealthLeft = 0;
    int Thrown = 0;       // throws made
    int64_t Score = 0;    // of a win: the level's score with the bonus for unused birds
    float MaxPull = 0;    // the slingshot's full pull, once the level has opened
    int32_t TwoStarScore = 0, ThreeStarScore = 0;  // the level's own thresholds
  };
  struct Report {
    int Level = 0;
    int BirdsGiven = 0;
    int BirdsNeeded = 0;     // 0: not won by the search
    int FirstThrows = 0;     // first throws searched
    int FirstThrowWins = 0;  // of those, how many won the level with the best follow-up found
    // The last bird's throws searched after the plan's earlier throws, and how many of them
    // win; for a level won by one bird these are the first throws.
    int LastThrows = 0;
    int LastThrowWins = 0;
    std::vector<Throw> Plan; // the winning throws (the best found when not won)
    std::vector<int64_t> WinScores;  // the score of every winning play the search made
    std::vector<int> WinBirds;       // and the birds it threw
    std::vector<std::vector<Throw>> WinPlans;  // and its throws (kept in the process, not sent back)
    void AddWin(const std::vector<Throw>& plan, int64_t score) {
      WinScores.push_back(score);
      WinBirds.push_back(static_cast<int>(plan.size()));
      WinPlans.push_back(plan);
    }
    StarScores Stars;                // the thresholds the level has
    double Share() const { return FirstThrows ? double(FirstThrowWins) / FirstThrows : 0; }
    double LastShare() const { return LastThrows ? double(LastThrowWins) / LastThrows : 0; }
    bool Won() const { return BirdsNeeded > 0 && BirdsNeeded <= BirdsGiven; }
    // Birds needed less the share of the last bird's throws that win, so it falls within
    // [needed - 1, needed): more birds, or fewer ways to make the last throw, is harder. A
    // level not won scores one more than the birds it gives.
    double Difficulty() const { return Won() ? BirdsNeeded - LastShare() : BirdsGiven + 1.0; }
  };

  // A level left alone: how far its pieces moved and how many broke.
  struct Settling {
    int Level = 0;
    bool Ran = false;  // the level opened and ran its time
    int Pieces = 0;    // bricks and pigs
    float MostMoved = 0;
    std::string Mover;  // the piece that moved most
    int Broken = 0;    // destroyed
    bool Stands() const { return Ran && Broken == 0 && MostMoved <= SettleTolerance; }
  };
  static constexpr double SettleSeconds = 60;
  static constexpr float SettleTolerance = 0.1f;  // world units

  // `base` gives the scene, seed, frame time and data folder of every attempt.
  // With `sampleStars`, a level's search goes on past its first wins, for more winning plays
  // to set star thresholds by (slower).
  explicit LevelValidator(AppOptions base, bool sampleStars = false)
      : _base(std::move(base)), _sampleStars(sampleStars) {}

  Report Validate(int level);
  // Plays `plan` in `level` from a fresh start; `birdTypes`, when given, receives the
  // level's birds (their type names) in throw order. `then`, when given, is called after the
  // play with its program still running (the demo keeps the replay of a win).
  using AfterPlay = std::function<void(GameApp& app, const Outcome& outcome)>;
  Outcome Play(int level, const std::vector<Throw>& plan, std::vector<std::string>* birdTypes = nullptr,
               const AppOptions* options = nullptr, const AfterPlay& then = {});
  // Plays `plan` through `player` in the level its program shows now, from its first bird:
  // also on a program that is already running (the button walker's).
  static Outcome PlayIn(ScriptedPlayer& player, const std::vector<Throw>& plan,
                        std::vector<std::string>* birdTypes = nullptr);
  // The grid of throws searched for a bird of the given kind, for a slingshot whose full
  // pull is `maxPull`: launch speeds from half the fastest to nearly the fastest.
  static std::vector<Throw> Candidates(const std::string& birdType, float maxPull = 1.5f);
  // The better of two plays first: a win, then fewer pigs, then less health left in them.
  static bool Better(const Outcome& a, const Outcome& b);
  // Opens `level` and leaves it alone for `seconds` of game time.
  Settling Settle(int level, double seconds = SettleSeconds);
  // The number of levels in the scene, or -1 when it cannot be loaded.
  int LevelCount();
  // The number the options' --level-file gets among the player's own levels, or 0 when it
  // is refused (one error line says why).
  int LevelFileNumber();

  int Attempts() const { return _attempts; }
  // The attempts the whole search will have made, as well as it can tell now: from the
  // level's birds once it has opened, each part of the search counted at its worst until one
  // like it has run, then at what those took. It never falls below Attempts(), and
  // Attempts() / Estimate() never falls once the level has opened: a part that takes longer
  // than thought holds the figure back rather than pushing it down.
  int Estimate() const;
  // Called after every attempt, and whenever the estimate falls, with Attempts() and
  // Estimate(); for a progress display. Silent until the level has opened.
  using ProgressFn = std::function<void(int attempts, int estimate)>;
  void OnProgress(ProgressFn fn) { _progress = std::move(fn); }

 private:
  // The kinds of part of the search whose costs are learnt as they run.
  enum class Part { Other, FollowUp, LastThrows, Count };
  // The attempts a part of the search may still make: each attempt counts against the
  // innermost part open; a part opened takes its share from the one around it and gives
  // back what it did not use when it ends.
  class Budget {
   public:
    // `bound`: the most the part can take; a part of a learnt kind reserves what those took.
    Budget(LevelValidator& v, int bound, Part kind = Part::Other);
    ~Budget();
    Budget(const Budget&) = delete;
    Budget& operator=(const Budget&) = delete;
    // Lowers (never raises) what this part may still take.
    void Limit(int attempts);

   private:
    LevelValidator& _v;
    size_t _index;
    Part _kind;
    int _start;  // attempts when it opened
  };
  // The attempts a part of `kind` is likely to take, at most `bound`.
  int Likely(Part kind, int bound) const;
  void Reported();
  // Worst cases of the search's parts for birds of `types`: a follow-up from the second bird
  // on, one bird's throws after the plan, and the sampling of more wins for the stars.
  int FollowBound(const std::vector<std::string>& types) const;
  int LastBound(const std::vector<std::string>& types) const;
  int SampleBound(const std::vector<std::string>& types) const;
  static constexpr size_t Followed = 3;  // first throws followed bird by bird
  static constexpr size_t SampleFollowed = 3, SampleFollowedWhenRare = 6, SampleRare = 8;
  static constexpr size_t EnoughPlays = 16, EnoughDifferent = 6;

  // The best follow-up found from `prefix`; fills `plan` and says whether it wins.
  bool SearchFrom(int level, std::vector<Throw> prefix, const std::vector<std::string>& types, std::vector<Throw>& plan,
                  int& birdsNeeded, Report& wins);
  // Plays every throw of the last bird after `plan`'s earlier ones; returns how many win and
  // adds them to the report's wins.
  int CountWinningLastThrows(int level, const std::vector<std::string>& types, const std::vector<Throw>& plan,
                             Report& r);

  // Fills the report's last-throw counts for a level won with two birds or more.
  void CountLastThrows(int level, const std::vector<std::string>& types, Report& r);

  struct First {
    Throw throw_;
    Outcome outcome;
  };
  // More winning plays for the stars' thresholds, followed from the first throws after
  // `from` (sorted best first): for a level won by one bird these take more birds.
  void SampleMoreWins(int level, const std::vector<std::string>& types, const std::vector<First>& firsts, size_t from,
                      Report& r);
  static bool EnoughWins(const std::vector<int64_t>& scores);

  AppOptions _base;
  bool _sampleStars = false;
  int _attempts = 0;
  std::vector<int> _budgets;  // what each part open may still take, innermost last
  struct Cost {
    int Attempts = 0, Parts = 0;
  };
  std::array<Cost, static_cast<size_t>(Part::Count)> _costs{};
  bool _planned = false;  // the level has opened and the search is bounded
  ProgressFn _progress;
  float _maxPull = 1.5f;  // the scene slingshot's, read by the level's first play
};
