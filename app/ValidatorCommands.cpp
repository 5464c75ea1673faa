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
#include "app/LevelValidator.h"
#include "app/ProofLines.h"
#include "app/StarScores.h"
#include "app/ValidatorWorkers.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/input/ReplayRecorder.h"

namespace {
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
int PrintResults(const std::vector<LevelValidator::Report>& reports) {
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
  return failed;
}

struct StarTally {
  int unreachable = 0, written = 0, unwritten = 0;
};

// One level's row of the stars table; with --write-thresholds, the thresholds proposed go
// into the level's file.
void PrintStarRow(const AppOptions& options, const LevelValidator::Report& r, const std::map<int, std::string>& files,
                  StarTally& tally) {
  if (!r.Won() || r.WinScores.empty()) {
    std::printf("%6d %6s %9s %9s %6s %6s %6s  %s\n", r.Level, "-", "-", "-", "-", "-", "-", "not won");
    return;
  }
  const bool propose = options.writeThresholds || !options.levelFile.empty();
  const StarScores stars = propose ? StarScores::Propose(r.WinScores) : r.Stars;
  if (stars.Two <= 0 && stars.Three <= 0) {
    ++tally.unreachable;
    std::printf("%6d %6zu %9s %9s %6s %6s %6s  %s\n", r.Level, r.WinScores.size(), "-", "-", "-", "-", "-",
                "NO THRESHOLDS");
    return;
  }
  const std::array<int, 3> counts = stars.Counts(r.WinScores);
  const bool all = counts[0] > 0 && counts[1] > 0 && counts[2] > 0;
  tally.unreachable += !all;
  std::printf("%6d %6zu %9d %9d %6d %6d %6d  %s\n", r.Level, r.WinScores.size(), stars.Two, stars.Three, counts[0],
              counts[1], counts[2], all ? "1-3 reachable" : "NOT ALL REACHABLE");
  if (!options.levelFile.empty())
    std::printf("proposed star scores for %s: %d %d\n", options.levelFile.c_str(), stars.Two, stars.Three);
  if (!options.writeThresholds || !options.levelFile.empty()) return;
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
}

// The second table: the level's thresholds (with --write-thresholds, those proposed from the
// winning plays), and how many of those plays earn one, two and three stars under them: each
// count above 0 shows that count of stars reachable. False when the level files to write
// cannot be found.
bool PrintStars(const AppOptions& options, const std::vector<LevelValidator::Report>& reports, int failed,
                StarTally& tally) {
  std::map<int, std::string> files;
  std::string error;
  if (options.writeThresholds && options.levelFile.empty() && !LevelFiles::Find(options.scene, files, error)) {
    std::fprintf(stderr, "slingshot: %s\n", error.c_str());
    return false;
  }
  std::printf("\n%6s %6s %9s %9s %6s %6s %6s  %s\n", "level", "wins", "2 stars", "3 stars", "1*", "2*", "3*", "stars");
  for (const auto& r : reports) PrintStarRow(options, r, files, tally);
  std::printf("%d levels with every count of stars reachable, %d without\n",
              static_cast<int>(reports.size()) - failed - tally.unreachable, tally.unreachable);
  if (options.writeThresholds && options.levelFile.empty())
    std::printf("star scores written to %d level files\n", tally.written);
  return true;
}
}  // namespace

int RunLevelValidation(const AppOptions& options) {
  LevelRun run;
  if (!PrepareLevelRun(options, "validation", run)) return 1;
  std::printf("validating %zu levels of %s on %d processes\n", run.levels.size(), options.scene.c_str(), run.jobs);
  const std::vector<LevelValidator::Report> reports = ValidatorWorkers::Validate(run.base, run.levels, run.jobs);
  std::error_code ec;
  std::filesystem::remove_all(run.temp, ec);
  const int failed = PrintResults(reports);
  StarTally tally;
  if (!PrintStars(options, reports, failed, tally)) return 1;
  return failed == 0 && tally.unwritten == 0 && reports.size() == run.levels.size() ? 0 : 1;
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
