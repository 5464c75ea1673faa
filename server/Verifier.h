#pragma once
// The workers: threads that claim jobs from the store and run the game headless as a child
// process to do them, under CPU-time and memory limits and with no services configuration.
//   a replay job: the replay played with --replay --verdict on the server's copy of its level;
//     the score enters the board only if the play ends in a win with the score and stars the
//     replay claims;
//   a proof job: the level proven with the game's validator (ProcessLevelProver); only a
//     proven level is published, with its proposed star scores and difficulty.
// A worker that dies or runs out of time releases its job to be tried again, at most
// MaxAttempts times. A worker renews its claim every RenewSeconds while the game runs; a claim
// not renewed for StaleSeconds is taken over (its worker died with it, or its process did).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/WorkerProcess.h"
#include "server/LevelCatalog.h"
#include "server/Store.h"

struct VerifierSettings {
  std::string Game;        // the game's program
  std::string ContentDir;  // the content the game ships with
  std::string Scene;       // its scene
  int Workers = 1;
  WorkerLimits Limits{.Niceness = 5, .CpuSeconds = 600, .MemoryBytes = 2ull << 30, .NoNetwork = true};
  int ReplaySeconds = 300;  // of wall-clock time, for a replay's play
  int ProofSeconds = 900;   // and for a level's proof
  static constexpr int MaxAttempts = 3;
  // Several renewals missed in a row, so that a worker slowed by a busy database keeps its
  // job; short enough that a killed worker's job is taken up again within a minute.
  static constexpr int RenewSeconds = 5;
  static constexpr int StaleSeconds = 30;
};

// The reasons a replay is refused, as the API names them.
namespace Refusal {
constexpr const char* Unreadable = "unreadable";
constexpr const char* OtherVersion = "another-version";
constexpr const char* OtherLevel = "another-level";
constexpr const char* NotAWin = "not-a-win";
constexpr const char* OtherScore = "another-score";
}  // namespace Refusal

class Verifier {
 public:
  using StoreFactory = std::function<std::unique_ptr<Store>(std::string& error)>;
  Verifier(VerifierSettings settings, const LevelCatalog& catalog, StoreFactory openStore);
  ~Verifier();
  bool Start(std::string& error);
  void Stop();

  // Does one job if there is one; false when none was waiting. For tests and for Run.
  bool RunOne(Store& store, const std::string& worker);

 private:
  void Loop(int index);
  // True when the job is done, false when it should be tried again.
  // `alive` is called often while the game runs: it renews the claim.
  bool VerifyReplay(Store& store, const Job& job, const std::function<void()>& alive, std::string& failure);
  bool ProveLevel(Store& store, const Job& job, const std::function<void()>& alive, std::string& failure);

  VerifierSettings _settings;
  const LevelCatalog& _catalog;
  StoreFactory _openStore;
  std::vector<std::thread> _threads;
  std::vector<std::unique_ptr<Store>> _stores;
  std::atomic<bool> _stop{false};
};
