#pragma once
// The program's prover: the level's proof runs in a worker process, this program itself with
// --validate-levels --progress --level-file FILE, at a lower priority so the window keeps its
// frame rate. Its lines come through a pipe that is read without waiting, each frame; a
// worker that dies, or prints what no proof prints, ends the proof with an Error.
#include <sys/types.h>

#include <string>
#include <vector>

#include "app/WorkerProcess.h"
#include "platform/core/LevelProver.h"

class ProcessLevelProver : public LevelProver {
 public:
  struct Settings {
    std::string Program;            // the worker's program; empty: this one (/proc/self/exe)
    std::vector<std::string> Args;  // before the proof's own: the content folder, the scene
    // A lower priority, so that the window keeps its frame rate; a server adds its limits.
    WorkerLimits Limits{.Niceness = 10};
  };
  explicit ProcessLevelProver(Settings settings);
  ~ProcessLevelProver() override;

  bool Start(const std::string& levelFile, std::string& error) override;
  bool Running() const override { return _pid > 0; }
  float Progress() const override;
  std::optional<Result> TakeResult() override;
  void Cancel() override;
  void OnAfterUpdate() override { Poll(); }

  // Reads what the worker printed since the last call and notices its end; never waits.
  void Poll();
  const Settings& GetSettings() const { return _settings; }
  // The worker's process while a proof runs, else -1.
  pid_t Worker() const { return _pid; }

  // This program's own file, for running it again as a worker; empty when unknown.
  static std::string ThisProgram();
  // True when the file this program was started from has since been replaced or removed.
  static bool ThisProgramReplaced();
  // What to say when `program` (this program's own file, when `self`) could not be run as
  // the worker, for the system's `error`.
  static std::string ExecFailure(const std::string& program, bool self, int error);
  // Removes the proofs' folders in `tempFolder` (default: the system's) that a game killed
  // during a proof left; a folder names the game that made it, so one of a game still running
  // is kept. The number removed.
  static int RemoveLeftovers(const std::string& tempFolder = {});

 private:
  // Takes in the complete lines of `buffer`; false when one is not a line of a proof.
  bool TakeLines(std::string& buffer);
  // Reads what is there from `fd` into `buffer`; false at its end.
  static bool Drain(int& fd, std::string& buffer);
  // Reads the worker's stderr for its last line; `ended`: its last words, line break or not.
  void ReadErr(bool ended);
  // Kills (when asked) and reaps the worker, closes the pipes.
  void Stop(bool kill);
  void End(Result r);
  void RemoveFolder();

  Settings _settings;
  pid_t _pid = -1;
  std::string _folder;  // the worker's data folder, removed once it has ended
  int _out = -1, _err = -1;  // the read ends of the worker's stdout and stderr
  std::string _outText, _errText;
  std::string _lastErrLine;  // the last line the worker wrote on stderr, for the reason of a death
  int _attempts = 0, _estimate = 0;
  bool _haveResult = false;
  Result _result;   // the worker's own, once it printed it
  std::optional<Result> _done;
};
