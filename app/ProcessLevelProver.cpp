#include "app/ProcessLevelProver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/ProofLines.h"
#include "app/WorkerProcess.h"
#include "platform/core/Log.h"

namespace {
// A proof prints short lines; one longer than this is not one.
constexpr size_t LongestLine = 4096;
// What is kept of a worker's line that no proof prints, and of its last line on stderr.
constexpr size_t ShownGarbage = 80, ShownErrLine = 200;
// The link's target names a file that is gone once the program's file is replaced or removed.
constexpr std::string_view DeletedMark = " (deleted)";
// A proof's data folder in the system's temporary folder: slingshot-proof-PID-XXXXXX.
constexpr const char* FolderPrefix = "slingshot-proof-";

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}
}  // namespace

ProcessLevelProver::ProcessLevelProver(Settings settings) : _settings(std::move(settings)) {}

ProcessLevelProver::~ProcessLevelProver() { Cancel(); }

int ProcessLevelProver::RemoveLeftovers(const std::string& tempFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path where = tempFolder.empty() ? fs::temp_directory_path(ec) : fs::path(tempFolder);
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(where, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(FolderPrefix) || !entry.is_directory(ec)) continue;
    // slingshot-proof-PID-XXXXXX: the game that made it is gone when no process has its id.
    const long pid = std::strtol(name.c_str() + std::strlen(FolderPrefix), nullptr, 10);
    if (pid <= 0 || pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (fs::remove_all(entry.path(), ec) > 0 && !ec) ++removed;
  }
  return removed;
}

std::string ProcessLevelProver::ThisProgram() {
  std::error_code ec;
  std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (ec) return {};
  if (self.ends_with(DeletedMark)) self.resize(self.size() - DeletedMark.size());
  return self;
}

bool ProcessLevelProver::ThisProgramReplaced() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string().ends_with(DeletedMark);
}

std::string ProcessLevelProver::ExecFailure(const std::string& program, bool self, int error) {
  if (self && (ThisProgramReplaced() || error == ENOENT))
    return "the game's program was replaced or removed since it started; restart the game to prove levels";
  return "cannot run the proof's worker " + Log::Printable(program, 300) + ": " + std::strerror(error);
}

bool ProcessLevelProver::Start(const std::string& levelFile, std::string& error) {
  Cancel();
  _done.reset();
  _attempts = _estimate = 0;
  _haveResult = false;
  _result = {};
  _outText.clear();
  _errText.clear();
  _lastErrLine.clear();

  std::error_code ec;
  if (!std::filesystem::is_regular_file(levelFile, ec)) {
    error = "no level file " + levelFile;
    return false;
  }
  const bool self = _settings.Program.empty();
  const std::string program = self ? ThisProgram() : _settings.Program;
  if (program.empty()) {
    error = "cannot find this program to prove the level with";
    return false;
  }
  std::vector<std::string> args = {program};
  args.insert(args.end(), _settings.Args.begin(), _settings.Args.end());
  // Its data folder is made here, so that a worker killed in the middle leaves nothing behind.
  std::string folder =
      (std::filesystem::temp_directory_path(ec) / (FolderPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(folder.data())) {
    error = std::string("cannot make a folder for the proof: ") + std::strerror(errno);
    return false;
  }
  _folder = folder;
  for (const char* a : {"--data-dir", folder.c_str(), "--validate-levels", "--progress", "--level-file"}) args.emplace_back(a);
  args.push_back(std::filesystem::absolute(levelFile, ec).string());
#ifdef __linux__
  // The running program's own image, even once a package upgrade has replaced or removed the
  // file at its path: the worker is the same program as the game, whatever is there now.
  const std::string image = self ? "/proc/self/exe" : std::string();
#else
  const std::string image;
#endif
  WorkerProcess::Started worker = WorkerProcess::Start(std::move(args), _settings.Limits, image);
  if (worker.Pid < 0) {
    error = worker.ExecError ? ExecFailure(program, self, worker.ExecError) : "the proof: " + worker.Error;
    Stop(false);
    return false;
  }
  fcntl(worker.Out, F_SETFL, fcntl(worker.Out, F_GETFL) | O_NONBLOCK);
  fcntl(worker.Err, F_SETFL, fcntl(worker.Err, F_GETFL) | O_NONBLOCK);
  _pid = worker.Pid;
  _out = worker.Out;
  _err = worker.Err;
  return true;
}

float ProcessLevelProver::Progress() const {
  if (_estimate <= 0) return 0;
  return std::clamp(static_cast<float>(_attempts) / static_cast<float>(_estimate), 0.0f, 1.0f);
}

std::optional<LevelProver::Result> ProcessLevelProver::TakeResult() {
  std::optional<Result> r = std::move(_done);
  _done.reset();
  return r;
}

void ProcessLevelProver::Cancel() {
  if (_pid > 0) Stop(true);
  _attempts = _estimate = 0;
}

bool ProcessLevelProver::Drain(int& fd, std::string& buffer) {
  if (fd < 0) return false;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      buffer.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    CloseFd(fd);  // the end, or an error that is as good as one
    return false;
  }
}

bool ProcessLevelProver::TakeLines(std::string& buffer) {
  size_t start = 0;
  for (size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
    const ProofLines::Line line = ProofLines::Parse(std::string_view(buffer).substr(start, end - start));
    switch (line.Type) {
      case ProofLines::Line::Kind::Progress:
        _attempts = line.Attempts;
        _estimate = std::max(line.Estimate, line.Attempts);
        break;
      case ProofLines::Line::Kind::Result:
      case ProofLines::Line::Kind::Error:
        _result = line.Outcome;
        _haveResult = true;
        break;
      case ProofLines::Line::Kind::Garbage:
        buffer = Log::Printable(std::string_view(buffer).substr(start, end - start), ShownGarbage);
        return false;
    }
  }
  buffer.erase(0, start);
  if (buffer.size() > LongestLine) {
    buffer = Log::Printable(buffer, ShownGarbage);
    return false;
  }
  return true;
}

void ProcessLevelProver::Poll() {
  if (_pid <= 0) return;
  const bool outOpen = Drain(_out, _outText);
  if (!TakeLines(_outText)) {
    Result r;
    r.Error = "the proof's worker printed a line no proof prints: '" + _outText + "'";
    Stop(true);
    End(r);
    return;
  }
  ReadErr(false);
  if (outOpen) return;
  int status = 0;
  const pid_t done = waitpid(_pid, &status, WNOHANG);
  // Its output has ended and the process is on its way out: reaped on a later frame.
  if (done == 0 || (done < 0 && errno == EINTR)) return;
  _pid = -1;
  ReadErr(true);
  CloseFd(_out);
  CloseFd(_err);
  RemoveFolder();
  const bool exited = done > 0 && WIFEXITED(status);
  // The validator's own exit status is 1 for a level it did not win, with its result printed;
  // a reason it gave is the reason, whatever its status.
  if (_haveResult && ((exited && WEXITSTATUS(status) <= 1) || !_result.Error.empty())) {
    End(_result);
    return;
  }
  Result r;
  if (done > 0 && WIFSIGNALED(status))
    r.Error = "the proof's worker was ended by signal " + std::to_string(WTERMSIG(status));
  else if (exited)
    r.Error = "the proof's worker ended with exit status " + std::to_string(WEXITSTATUS(status));
  else
    r.Error = "the proof's worker could not be waited for";
  r.Error += " without a result";
  if (!_lastErrLine.empty()) r.Error += ": " + _lastErrLine;
  End(r);
}

void ProcessLevelProver::ReadErr(bool ended) {
  // Its stderr is only read for the last line, the reason when it dies without a word.
  Drain(_err, _errText);
  for (size_t nl; (nl = _errText.find('\n')) != std::string::npos; _errText.erase(0, nl + 1))
    if (nl > 0) _lastErrLine = Log::Printable(std::string_view(_errText).substr(0, nl), ShownErrLine);
  // Its last words may lack their line break (a crash report cut short).
  if (ended && !_errText.empty()) _lastErrLine = Log::Printable(_errText, ShownErrLine);
  // A line too long to hold keeps its start, which is what is shown of it; the rest of it
  // is read and dropped up to its end.
  if (_errText.size() > LongestLine) _errText.resize(LongestLine);
}

void ProcessLevelProver::Stop(bool killIt) {
  if (_pid > 0) {
    if (killIt) kill(_pid, SIGKILL);
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  _pid = -1;
  CloseFd(_out);
  CloseFd(_err);
  RemoveFolder();
}

void ProcessLevelProver::RemoveFolder() {
  if (_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(_folder, ec);
  _folder.clear();
}

void ProcessLevelProver::End(Result r) {
  // A failure is not logged here: the result carries its reason, and the one who asked for
  // the proof writes the one line about it.
  _done = std::move(r);
}
