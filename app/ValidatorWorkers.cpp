#include "app/ValidatorWorkers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/core/Log.h"

namespace {
struct Worker {
  pid_t pid;
  int index;  // of the level in the list
  int fd;
};
}  // namespace

std::vector<std::string> ValidatorWorkers::Run(const AppOptions& base, const std::vector<int>& levels, int jobs,
                                               const Work& work) {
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

std::vector<ValidatorWorkers::Measured> ValidatorWorkers::Validate(const AppOptions& base, const std::vector<int>& levels,
                                                                  int jobs, int players) {
  const std::vector<std::string> answers = Run(base, levels, jobs, [players](const AppOptions& o, int level) {
    // A level file's star scores are proposed, so its search samples as --write-thresholds does.
    LevelValidator v(o, o.writeThresholds || !o.levelFile.empty());
    Measured m;
    m.Search = v.Validate(level);
    if (players > 0 && m.Search.Won())
      m.Person = PlayerSample::Play(v, o, level, m.Search.WinPlans, m.Search.BirdsGiven, players, 2 * players,
                                    PlayerSample::Seeds(o));
    return Encode(m, v.Attempts());
  });
  std::vector<Measured> out;
  for (size_t i = 0; i < levels.size(); ++i) {
    Measured m;
    int attempts = 0;
    if (!Decode(answers[i], m, attempts)) m = {}, m.Search.Level = levels[i];  // the worker died: not won
    out.push_back(m);
  }
  return out;
}

std::vector<LevelValidator::Settling> ValidatorWorkers::Settle(const AppOptions& base, const std::vector<int>& levels,
                                                              int jobs) {
  const std::vector<std::string> answers = Run(base, levels, jobs, [](const AppOptions& o, int level) {
    const LevelValidator::Settling r = LevelValidator(o).Settle(level);
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %d %.60s\n", r.Level, r.Ran, r.Pieces, r.MostMoved, r.Broken,
                  r.Mover.empty() ? "-" : r.Mover.c_str());
    return std::string(line);
  });
  std::vector<LevelValidator::Settling> out;
  for (size_t i = 0; i < levels.size(); ++i) {
    LevelValidator::Settling r;
    int ran = 0;
    char mover[64] = "-";
    if (std::sscanf(answers[i].c_str(), "%d %d %d %f %d %63s", &r.Level, &ran, &r.Pieces, &r.MostMoved, &r.Broken,
                    mover) < 5)
      r.Level = levels[i];
    r.Mover = mover;
    r.Ran = ran != 0;
    out.push_back(r);
  }
  return out;
}

std::string ValidatorWorkers::Encode(const Measured& m, int attempts) {
  const LevelValidator::Report& r = m.Search;
  std::string s = std::to_string(r.Level) + " " + std::to_string(r.BirdsGiven) + " " + std::to_string(r.BirdsNeeded) +
                  " " + std::to_string(r.FirstThrows) + " " + std::to_string(r.FirstThrowWins) + " " +
                  std::to_string(r.LastThrows) + " " + std::to_string(r.LastThrowWins) + " " + std::to_string(attempts);
  char buf[64];
  for (const auto& t : r.Plan) {
    std::snprintf(buf, sizeof buf, " %.3f,%.3f,%d", t.Pull.x, t.Pull.y, t.TapFrames);
    s += buf;
  }
  s += " t" + std::to_string(r.Stars.Two) + ":" + std::to_string(r.Stars.Three);
  for (size_t i = 0; i < r.WinScores.size(); ++i)
    s += " s" + std::to_string(r.WinScores[i]) + ":" + std::to_string(i < r.WinBirds.size() ? r.WinBirds[i] : 0);
  const PlayerSample::Result& p = m.Person;
  std::snprintf(buf, sizeof buf, " g%d p%d:%d:%d f%d:%d:%.6f", p.Pigs, p.Plays, p.Sessions, p.SessionsWon, p.FirstThrows,
                p.FirstThrowWins, p.FirstCleared);
  s += buf;
  for (const StarScores::Win& w : p.Wins) s += " w" + std::to_string(w.Score) + ":" + std::to_string(w.Birds);
  for (int tries : p.SessionTries) s += " e" + std::to_string(tries);
  return s + "\n";
}

bool ValidatorWorkers::Decode(const std::string& line, Measured& m, int& attempts) {
  LevelValidator::Report& r = m.Search;
  PlayerSample::Result& p = m.Person;
  std::istringstream in(line);
  if (!(in >> r.Level >> r.BirdsGiven >> r.BirdsNeeded >> r.FirstThrows >> r.FirstThrowWins >> r.LastThrows >>
        r.LastThrowWins >> attempts))
    return false;
  std::string t;
  while (in >> t) {
    const char* rest = t.c_str() + 1;
    switch (t[0]) {
      case 's': {
        char* end = nullptr;
        r.WinScores.push_back(std::strtoll(rest, &end, 10));
        r.WinBirds.push_back(*end == ':' ? std::atoi(end + 1) : 0);
        continue;
      }
      case 't': std::sscanf(rest, "%d:%d", &r.Stars.Two, &r.Stars.Three); continue;
      case 'g': p.Pigs = std::atoi(rest); continue;
      case 'e': p.SessionTries.push_back(std::atoi(rest)); continue;
      case 'p': std::sscanf(rest, "%d:%d:%d", &p.Plays, &p.Sessions, &p.SessionsWon); continue;
      case 'f': std::sscanf(rest, "%d:%d:%lf", &p.FirstThrows, &p.FirstThrowWins, &p.FirstCleared); continue;
      case 'w': {
        long long score = 0;
        int birds = 0;
        if (std::sscanf(rest, "%lld:%d", &score, &birds) == 2) p.Wins.push_back({score, birds});
        continue;
      }
      default: break;
    }
    LevelValidator::Throw th;
    if (std::sscanf(t.c_str(), "%f,%f,%d", &th.Pull.x, &th.Pull.y, &th.TapFrames) == 3) r.Plan.push_back(th);
  }
  return true;
}
