#include "server/Verifier.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/ProcessLevelProver.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/input/Replay.h"

namespace {
namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A job's own folder in the system's temporary folder, removed with everything in it.
struct JobFolder {
  fs::path path;
  explicit JobFolder(std::string& error) {
    std::error_code ec;
    std::string name = (fs::temp_directory_path(ec) / "slingshot-verify-XXXXXX").string();
    if (mkdtemp(name.data())) path = name;
    else error = "cannot make a folder for the job";
  }
  ~JobFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string In(const char* name) const { return (path / name).string(); }
};

// Runs a worker to its end, or kills it at the deadline. Its exit status, minus the signal
// that ended it, or -1 when it could not be started; `lastError` gets its last line on stderr.
int RunToEnd(std::vector<std::string> args, const WorkerLimits& limits, int seconds, const std::function<void()>& alive,
             std::string& lastError) {
  WorkerProcess::Started worker = WorkerProcess::Start(std::move(args), limits);
  if (worker.Pid < 0) {
    lastError = worker.Error;
    return -1;
  }
  const pid_t pid = worker.Pid;
  int out = worker.Out, err = worker.Err;
  const auto deadline = WallClock::now() + std::chrono::seconds(seconds);
  std::string errText;
  bool killed = false;
  while (out >= 0 || err >= 0) {
    alive();
    if (WallClock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    if (poll(fds, 2, 200) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? out : err;
      if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[4096];
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n <= 0 && !(n < 0 && errno == EINTR)) {
        close(fd);
        fd = -1;
      } else if (n > 0 && i == 1) {
        errText.append(chunk, static_cast<size_t>(n));
        // Only the last lines matter: what it said as it ended.
        if (errText.size() > 16384) errText.erase(0, errText.size() - 4096);
      }
    }
  }
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  while (!errText.empty() && errText.back() == '\n') errText.pop_back();
  lastError = errText.substr(errText.rfind('\n') == std::string::npos ? 0 : errText.rfind('\n') + 1);
  if (lastError.size() > 300) lastError.resize(300);
  if (killed) lastError = "it ran out of its " + std::to_string(seconds) + " seconds";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
}  // namespace

Verifier::Verifier(VerifierSettings settings, const LevelCatalog& catalog, StoreFactory openStore)
    : _settings(std::move(settings)), _catalog(catalog), _openStore(std::move(openStore)) {}

Verifier::~Verifier() { Stop(); }

bool Verifier::Start(std::string& error) {
  for (int i = 0; i < _settings.Workers; ++i) {
    std::unique_ptr<Store> store = _openStore(error);
    if (!store) return false;
    _stores.push_back(std::move(store));
  }
  for (int i = 0; i < _settings.Workers; ++i) _threads.emplace_back([this, i] { Loop(i); });
  return true;
}

void Verifier::Stop() {
  _stop = true;
  for (std::thread& t : _threads)
    if (t.joinable()) t.join();
  _threads.clear();
}

void Verifier::Loop(int index) {
  // The worker's name in its claims: which process and which thread holds a job.
  const std::string name = "pid" + std::to_string(getpid()) + "/" + std::to_string(index);
  while (!_stop) {
    if (RunOne(*_stores[index], name)) continue;
    // Nothing waiting: look again soon, and stop promptly when asked.
    for (int i = 0; i < 4 && !_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool Verifier::RunOne(Store& store, const std::string& worker) {
  const int64_t now = NowMs();
  const std::optional<Job> job = store.Claim(worker, now, now - int64_t{VerifierSettings::StaleSeconds} * 1000);
  if (!job) return false;
  auto renewed = WallClock::now();
  const std::function<void()> alive = [&] {
    if (WallClock::now() - renewed < std::chrono::seconds(VerifierSettings::RenewSeconds)) return;
    renewed = WallClock::now();
    store.Renew(job->Id, worker, NowMs());
  };
  std::string failure;
  const bool done = job->Type == Job::Kind::Replay ? VerifyReplay(store, *job, alive, failure)
                                                   : ProveLevel(store, *job, alive, failure);
  if (done) {
    store.FinishJob(job->Id);
    return true;
  }
  Log::Error("SERVER: [job " + job->Id + "] attempt " + std::to_string(job->Attempts) + " failed: " + failure);
  if (job->Attempts < VerifierSettings::MaxAttempts) {
    store.RetryJob(job->Id);
    return true;
  }
  // Tried enough: the subject is refused with what went wrong, not left waiting for ever.
  if (job->Type == Job::Kind::Replay)
    store.FinishSubmission(job->Subject, false, std::string("unverifiable: ") + failure, NowMs());
  else
    store.FinishProof(job->Subject, false, {}, "the proof could not run: " + failure);
  store.FinishJob(job->Id);
  return true;
}

bool Verifier::VerifyReplay(Store& store, const Job& job, const std::function<void()>& alive, std::string& failure) {
  const std::optional<Submission> s = store.SubmissionById(job.Subject);
  if (!s || s->State != SubmissionState::Queued) return true;  // gone, or decided by an earlier claim
  auto refuse = [&](const char* code, const std::string& detail) {
    store.FinishSubmission(s->Id, false, std::string(code) + ": " + detail, NowMs());
    return true;
  };
  JobFolder folder(failure);
  if (folder.path.empty()) return false;
  std::string why;
  const std::string replayFile = folder.In("replay.json"), verdictFile = folder.In("verdict.json");
  Replay replay;
  if (!replay.FromText(s->Replay, "replay", why)) return refuse(Refusal::Unreadable, why);
  if (!TextFile::Write(replayFile, s->Replay, why)) return failure = "the replay's copy " + why, false;
  std::vector<std::string> args = {_settings.Game,      "--headless", "--content",   _settings.ContentDir,
                                   "--scene",           _settings.Scene, "--data-dir", folder.In("data"),
                                   "--physics-threads", "1",          "--replay",    replayFile,
                                   "--verdict",         verdictFile};
  if (!_catalog.ByDigest(Replay::DigestText(replay.Digest))) {
    // A published level: the worker plays it from the server's copy, as one of the player's own.
    const std::optional<StoredLevel> level = store.LevelById(s->Board);
    if (!level) return refuse(Refusal::OtherLevel, "no level on this server has its content digest");
    const std::string levelFile = folder.In("level.json");
    if (!TextFile::Write(levelFile, level->Body, why)) return failure = "the level's copy " + why, false;
    args.insert(args.end(), {"--level-file", levelFile});
  }
  std::string lastError;
  const int status = RunToEnd(args, _settings.Limits, _settings.ReplaySeconds, alive, lastError);
  std::string text;
  if (!TextFile::Read(verdictFile, 4096, text, why))
    return failure = "the game ended with status " + std::to_string(status) + " and no verdict" +
                     (lastError.empty() ? "" : ": " + lastError),
           false;
  const nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  if (!v.is_object() || !v["result"].is_string() || !v["score"].is_number_integer() || !v["stars"].is_number_integer() ||
      !v["version"].is_string())
    return failure = "the game's verdict is not one: " + text.substr(0, 200), false;
  const std::string result = v["result"];
  if (v["version"] != replay.Version)
    return refuse(Refusal::OtherVersion, "the replay was made with " + replay.Version + ", this server plays " +
                                             v["version"].get<std::string>());
  if (result == "refused") return refuse(Refusal::OtherLevel, lastError);
  if (result != "won") return refuse(Refusal::NotAWin, "played again, the replay ends " + result);
  const int64_t score = v["score"], stars = v["stars"];
  if (score != s->Score || stars != s->Stars)
    return refuse(Refusal::OtherScore, "the replay claims " + std::to_string(s->Score) + " (" + std::to_string(s->Stars) +
                                           " stars); played again it scores " + std::to_string(score) + " (" +
                                           std::to_string(stars) + " stars)");
  store.FinishSubmission(s->Id, true, {}, NowMs());
  return true;
}

bool Verifier::ProveLevel(Store& store, const Job& job, const std::function<void()>& alive, std::string& failure) {
  const std::optional<StoredLevel> level = store.LevelById(job.Subject);
  if (!level || level->State != LevelState::Proving) return true;
  JobFolder folder(failure);
  if (folder.path.empty()) return false;
  std::string why;
  const std::string file = folder.In("upload.json");
  if (!TextFile::Write(file, level->Body, why)) return failure = "the level's copy " + why, false;
  ProcessLevelProver::Settings settings;
  settings.Program = _settings.Game;
  settings.Args = {"--content", _settings.ContentDir, "--scene", _settings.Scene, "--physics-threads", "1"};
  settings.Limits = _settings.Limits;
  ProcessLevelProver prover(settings);
  if (!prover.Start(file, why)) return failure = why, false;
  const auto deadline = WallClock::now() + std::chrono::seconds(_settings.ProofSeconds);
  while (prover.Running()) {
    alive();
    if (WallClock::now() > deadline) {
      prover.Cancel();
      return failure = "the proof ran out of its " + std::to_string(_settings.ProofSeconds) + " seconds", false;
    }
    prover.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::optional<LevelProver::Result> r = prover.TakeResult();
  if (!r) return failure = "the proof ended without a result", false;
  if (!r->Error.empty()) return failure = r->Error, false;
  StoredLevel figures;
  figures.BirdsGiven = r->BirdsGiven;
  figures.BirdsNeeded = r->BirdsNeeded;
  figures.Difficulty = r->Difficulty;
  figures.TwoStarScore = r->TwoStarScore;
  figures.ThreeStarScore = r->ThreeStarScore;
  store.FinishProof(level->Id, r->Won, figures,
                    "the validator found no win with its " + std::to_string(r->BirdsGiven) + " birds in " +
                        std::to_string(r->Attempts) + " plays");
  return true;
}
