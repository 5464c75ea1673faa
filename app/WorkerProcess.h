#pragma once
// Starts this game (or another program) as a worker process: stdin from /dev/null, stdout and
// stderr into pipes, none of the parent's other files, and the limits a worker runs under set
// in the child before it runs. The level prover and the server's verifiers start theirs so.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct WorkerLimits {
  int Niceness = 0;             // added to the parent's
  uint64_t CpuSeconds = 0;      // RLIMIT_CPU; 0: none. Past it the kernel ends the worker.
  uint64_t MemoryBytes = 0;     // RLIMIT_AS; 0: none. Past it allocations fail.
  // Tries to give the worker an empty network namespace of its own (a new user namespace, so
  // no privilege is needed); where the kernel refuses, the worker runs as it is: it is never
  // given a services configuration, so it opens no connection of its own.
  bool NoNetwork = false;
};

class WorkerProcess {
 public:
  struct Started {
    pid_t Pid = -1;            // -1: not started, `Error` says why
    int Out = -1, Err = -1;    // the read ends of its stdout and stderr (close-on-exec, blocking)
    int ExecError = 0;         // the errno of a program that could not be run (the child is reaped)
    bool Isolated = false;     // it is off the network (NoNetwork, where the kernel allows)
    std::string Error;
  };
  // `args[0]` is the program, run from `image` when given (/proc/self/exe: this program's own
  // image, even once the file at its path was replaced). Returns once the worker runs or has
  // failed to; a worker dies with the process that started it.
  static Started Start(std::vector<std::string> args, const WorkerLimits& limits, const std::string& image = {});
};
