// The validator's entry points: the tables of --validate-levels and --settle-levels, the
// progress lines of a proof, and the demo.
#include "app/ValidatorCommands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "app/LevelFiles.h"
#include "app/LevelMeasures.h"
#include "app/LevelValidator.h"
#include "app/ProofLines.h"
#include "app/StarScores.h"
#include "app/ValidatorWorkers.h"
#include "game/flow/LevelManager.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/input/ReplayRecorder.h"

namespace {
// The people who play each level with --write-thresholds: each takes up to three tries a
// bird, so a level of four birds costs up to 120 plays, and 20 random first throws.
constexpr int DefaultPlayers = 10;

// A fresh folder in `inside` (made when missing, as a data folder is) or in the system's
// temporary folder; empty with `why` set when it cannot be made.
std::string TempFolder(const std::string& inside, std::string& why) {
  std::error_code ec;
  const std::filesystem::path parent = inside.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(inside);
  if (ec) {
    why = "no system temporary folder: " + ec.message();
    return {};
  }
  if (!inside.empty()) std::filesystem::create_directories(parent, ec);
  std::string pattern = (parent / "slingshot-levels-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why = parent.string() + ": " + std::strerror(errno);
    return {};
  }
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
}  // namespace

AppOptions ValidationBase(const AppOptions& options, std::string& temp, std::string& why, const std::string& inside) {
  AppOptions base = options;
  base.headless = true;
  base.screenshot.clear();
  base.screenshotEvery = 0;
  temp = TempFolder(inside, why);
  base.dataDir = temp;
  return base;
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
  std::string why;
  run.base = ValidationBase(options, run.temp, why);
  if (run.temp.empty()) {
    std::fprintf(stderr, "slingshot: cannot make a temporary folder for the %s (%s)\n", what, why.c_str());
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

// The first table: each level won or not, with the birds needed and the difficulty figure
// (the fewest birds the search needed, less the share of the last bird's throws that win;
// it grows as levels get harder). Returns how many were not won.
int PrintResults(const std::vector<ValidatorWorkers::Measured>& levels) {
  std::printf("%6s %6s %7s %11s %10s %11s  %s\n", "level", "birds", "needed", "first wins", "last wins", "difficulty",
              "result");
  int failed = 0;
  for (const auto& m : levels) {
    const LevelValidator::Report& r = m.Search;
    const bool won = r.Won();
    failed += !won;
    char needed[16];
    std::snprintf(needed, sizeof needed, "%d", r.BirdsNeeded);
    std::printf("%6d %6d %7s %10.1f%% %9.1f%% %11.2f  %s\n", r.Level, r.BirdsGiven, won ? needed : "-",
                100.0 * r.Share(), 100.0 * r.LastShare(), r.Difficulty(), won ? "won" : "NOT WON");
  }
  std::printf("%zu levels, %d won, %d not won\n", levels.size(), static_cast<int>(levels.size()) - failed, failed);
  return failed;
}

struct StarTally {
  int passing = 0, written = 0, unwritten = 0;
};

// One level's row of the stars table; with --write-thresholds, the thresholds proposed go
// into the level's file. Returns the thresholds the level has (or was given).
StarScores PrintStarRow(const AppOptions& options, const ValidatorWorkers::Measured& m,
                        const std::map<int, std::string>& files, StarTally& tally) {
  const LevelValidator::Report& r = m.Search;
  const std::vector<StarScores::Win> wins = LevelMeasures::StarWins(m);
  const bool won = r.Won() && !wins.empty();
  if (!won && !(options.writeThresholds && options.levelFile.empty() && r.BirdsGiven > 0)) {
    std::printf("%6d %6s %9s %9s %6s %6s %6s %6s %6s  %s\n", r.Level, "-", "-", "-", "-", "-", "-", "-", "-", "not won");
    return r.Stars;
  }
  // A level of the player's own keeps the rule of its proof, from the search's plays alone; a
  // level not won keeps its thresholds, set apart.
  const StarScores stars = !won                       ? r.Stars.SetApart()
                           : !options.levelFile.empty() ? StarScores::Propose(r.WinScores)
                           : options.writeThresholds    ? StarScores::FromWins(wins)
                                                        : r.Stars;
  const LevelMeasures::StarCheck check = LevelMeasures::Check(stars, wins);
  const int group = stars.SharedGroup(wins);
  // The counts of stars among the plays of the bird count that shows them all, else of all.
  std::vector<int64_t> counted;
  for (const StarScores::Win& w : wins)
    if (group == 0 || w.Birds == group) counted.push_back(w.Score);
  const std::array<int, 3> counts = stars.Counts(counted);
  tally.passing += won && check == LevelMeasures::StarCheck::Shared;
  char birds[16] = "-";
  if (group) std::snprintf(birds, sizeof birds, "%d", group);
  const double apart = stars.Two > 0 ? 100.0 * (static_cast<double>(stars.Three) / stars.Two - 1) : 0;
  std::printf("%6d %6zu %9d %9d %5.1f%% %6s %6d %6d %6d  %s\n", r.Level, wins.size(), stars.Two, stars.Three, apart, birds,
              counts[0], counts[1], counts[2], won ? LevelMeasures::StarCheckText(check) : "not won; set apart");
  if (!options.levelFile.empty())
    std::printf("proposed star scores for %s: %d %d\n", options.levelFile.c_str(), stars.Two, stars.Three);
  if (!options.writeThresholds || !options.levelFile.empty()) return stars;
  std::string error;
  auto file = files.find(r.Level);
  if (file == files.end()) {
    std::fprintf(stderr, "slingshot: level %d: the scene includes no level file for it; its star scores are not written\n",
                 r.Level);
    ++tally.unwritten;
  } else if (!LevelFiles::WriteStarScores(file->second, stars.Two, stars.Three, error)) {
    std::fprintf(stderr, "slingshot: level %d: %s\n", r.Level, error.c_str());
    ++tally.unwritten;
  } else {
    ++tally.written;
  }
  return stars;
}

// The second table: the level's thresholds (with --write-thresholds, those set from the wins),
// how far apart they stand, the bird count whose plays earn every count of stars, and how many
// of those plays earn one, two and three. False when the level files to write cannot be found.
bool PrintStars(const AppOptions& options, const std::vector<ValidatorWorkers::Measured>& levels, StarTally& tally,
                std::vector<StarScores>& stars) {
  std::map<int, std::string> files;
  std::string error;
  if (options.writeThresholds && options.levelFile.empty() && !LevelFiles::Find(options.scene, files, error)) {
    std::fprintf(stderr, "slingshot: %s\n", error.c_str());
    return false;
  }
  std::printf("\n%6s %6s %9s %9s %6s %6s %6s %6s %6s  %s\n", "level", "wins", "2 stars", "3 stars", "apart", "birds", "1*",
              "2*", "3*", "stars");
  for (const auto& m : levels) stars.push_back(PrintStarRow(options, m, files, tally));
  std::printf("%d levels whose stars stand 10%% apart and are all earned by plays of the commonest bird count, %d not\n",
              tally.passing, static_cast<int>(levels.size()) - tally.passing);
  if (options.writeThresholds && options.levelFile.empty())
    std::printf("star scores written to %d level files\n", tally.written);
  return true;
}

// The third table, after the people's plays: how many of them won, the tries a player needs,
// the winning tries (the star scores' plays), and how forgiving a random first throw is; then
// each episode's rank correlation of the search's difficulty and of the tries with the level
// number. Returns how many levels are easier (fewer tries) than the one five before them.
int PrintPlayers(const std::vector<ValidatorWorkers::Measured>& levels, int players) {
  std::printf("\n%6s %7s %6s %7s %6s %7s %11s %11s  %s\n", "level", "players", "won", "tries", "wins", "random",
              "first wins", "pigs killed", "five before");
  std::map<int, double> tries, difficulty;
  for (const auto& m : levels) {
    difficulty[m.Search.Level] = m.Search.Difficulty();
    if (m.Person.Sessions > 0) tries[m.Search.Level] = m.Person.ExpectedTries();
  }
  const std::vector<int> easier = LevelMeasures::EasierThanFiveBefore(tries, LevelManager::EpisodeLevels);
  for (const auto& m : levels) {
    const PlayerSample::Result& p = m.Person;
    if (p.Sessions == 0) {
      std::printf("%6d %7s %6s %7s %6s %7s %11s %11s  %s\n", m.Search.Level, "-", "-", "-", "-", "-", "-", "-",
                  "not played");
      continue;
    }
    const bool bad = std::find(easier.begin(), easier.end(), m.Search.Level) != easier.end();
    std::printf("%6d %7d %6d %7.2f %6zu %7d %10.1f%% %10.1f%%  %s\n", m.Search.Level, p.Sessions, p.SessionsWon,
                p.ExpectedTries(), p.Wins.size(), p.FirstThrows, 100.0 * p.FirstShare(), 100.0 * p.FirstCleared,
                bad ? "EASIER" : "ok");
  }
  const auto searchTrend = LevelMeasures::EpisodeCorrelations(difficulty, LevelManager::EpisodeLevels);
  const auto playerTrend = LevelMeasures::EpisodeCorrelations(tries, LevelManager::EpisodeLevels);
  for (const auto& [episode, rho] : searchTrend) {
    auto p = playerTrend.find(episode);
    char figure[16] = "-";
    if (p != playerTrend.end()) std::snprintf(figure, sizeof figure, "%.3f", p->second);
    std::printf("episode %d: rank correlation with the level number: search difficulty %.3f, tries %s\n", episode, rho,
                figure);
  }
  std::printf("%zu levels played by %d people each, %zu easier than the one five before them\n", tries.size(), players,
              easier.size());
  return static_cast<int>(easier.size());
}
}  // namespace

int RunLevelValidation(const AppOptions& options) {
  LevelRun run;
  if (!PrepareLevelRun(options, "validation", run)) return 1;
  const int players = options.players >= 0 ? options.players : options.writeThresholds ? DefaultPlayers : 0;
  std::printf("validating %zu levels of %s on %d processes\n", run.levels.size(), options.scene.c_str(), run.jobs);
  const std::vector<ValidatorWorkers::Measured> levels = ValidatorWorkers::Validate(run.base, run.levels, run.jobs, players);
  std::error_code ec;
  std::filesystem::remove_all(run.temp, ec);
  const int failed = PrintResults(levels);
  StarTally tally;
  std::vector<StarScores> stars;
  if (!PrintStars(options, levels, tally, stars)) return 1;
  const int easier = players > 0 ? PrintPlayers(levels, players) : 0;
  if (!options.results.empty()) {
    std::string error;
    if (!TextFile::Write(options.results, LevelMeasures::ResultsJson(levels, stars, options.seed, players,
                                                                                 PlayerSample::Seeds(options)), error)) {
      std::fprintf(stderr, "slingshot: --results %s: %s\n", options.results.c_str(), error.c_str());
      return 1;
    }
  }
  const bool checked = !options.strict || (tally.passing == static_cast<int>(levels.size()) && easier == 0);
  return failed == 0 && tally.unwritten == 0 && levels.size() == run.levels.size() && checked ? 0 : 1;
}

int RunLevelProof(const AppOptions& options) {
  auto say = [](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  };
  // Given a data folder (the game's prover gives one it removes even after killing the
  // worker), the attempts work in a fresh folder inside it, never in what it holds.
  std::string temp, why;
  const AppOptions base = ValidationBase(options, temp, why, options.dataDir);
  if (temp.empty()) {
    say(ProofLines::Error("cannot make a temporary folder for the proof (" + why + ")"));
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
    const StarScores stars = StarScores::Propose(r.WinScores);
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
  const std::vector<LevelValidator::Settling> results = ValidatorWorkers::Settle(run.base, levels, run.jobs);
  std::error_code ec;
  std::filesystem::remove_all(run.temp, ec);
  std::printf("%6s %7s %11s %-10s %7s  %s\n", "level", "pieces", "most moved", "(which)", "broken", "result");
  int failed = 0;
  for (const LevelValidator::Settling& r : results) {
    failed += !r.Stands();
    std::printf("%6d %7d %9.3f m %-10s %7d  %s\n", r.Level, r.Pieces, r.MostMoved, r.Mover.c_str(), r.Broken,
                !r.Ran ? "DID NOT RUN" : r.Stands() ? "stands" : "MOVES");
  }
  std::printf("%zu levels, %d stand, %d do not\n", levels.size(), static_cast<int>(levels.size()) - failed, failed);
  return failed == 0 ? 0 : 1;
}

int RunDemo(const AppOptions& options) {
  std::string temp, why;
  AppOptions base = ValidationBase(options, temp, why);
  if (temp.empty()) {
    std::fprintf(stderr, "slingshot: cannot make a temporary folder for the demo (%s)\n", why.c_str());
    return 1;
  }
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
    // A win is kept as a replay beside its pictures, to be played again with --replay.
    std::string replay;
    const auto keep = [&](GameApp& app, const LevelValidator::Outcome& outcome) {
      ReplayRecorder* recorder = app.GetHost().GetSystem<ReplayRecorder>();
      if (!outcome.Won || !recorder || !recorder->Last()) return;
      const std::string kept = (std::filesystem::path(show.screenshotDir) / "replay.json").string();
      std::string why;
      if (TextFile::Write(kept, recorder->Last()->Text(), why)) replay = std::filesystem::absolute(kept).string();
      else std::fprintf(stderr, "slingshot: demo: the replay %s %s\n", kept.c_str(), why.c_str());
    };
    const LevelValidator::Outcome o = player.Play(level, r.Plan, nullptr, &show, keep);
    failed += !o.Won;
    std::printf("demo: level %d %s with %d of %d birds; screenshots in %s\n", level, o.Won ? "won" : "lost", o.Thrown,
                r.BirdsGiven, std::filesystem::absolute(show.screenshotDir).string().c_str());
    if (!replay.empty()) std::printf("demo: level %d: the replay of the win is %s\n", level, replay.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(temp, ec);
  return failed == 0 ? 0 : 1;
}
