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

std::vector<LevelValidator::Report> ValidatorWorkers::Validate(const AppOptions& base, const std::vector<int>& levels,
                                                              int jobs) {
  const std::vector<std::string> answers = Run(base, levels, jobs, [](const AppOptions& o, int level) {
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

std::string ValidatorWorkers::Encode(const LevelValidator::Report& r, int attempts) {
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

bool ValidatorWorkers::Decode(const std::string& line, LevelValidator::Report& r, int& attempts) {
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
