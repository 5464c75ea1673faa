// Worker processes start under the limits asked for, set in the child before it runs: CPU
// seconds, address space and a lower priority; and, where the kernel allows, with no network
// but a loopback of their own. What the worker sees is read back from the worker itself.
#include "app/WorkerProcess.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// Runs `script` in a shell as a worker; what it printed on stdout. `isolated`: whether the
// worker was off the network.
std::string RunShell(const std::string& script, const WorkerLimits& limits, bool* isolated = nullptr) {
  const WorkerProcess::Started w = WorkerProcess::Start({"/bin/sh", "-c", script}, limits);
  EXPECT_GT(w.Pid, 0) << w.Error;
  if (w.Pid <= 0) return {};
  if (isolated) *isolated = w.Isolated;
  std::string text;
  char chunk[4096];
  for (ssize_t n; (n = read(w.Out, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<size_t>(n));
  close(w.Out);
  close(w.Err);
  int status = 0;
  waitpid(w.Pid, &status, 0);
  return text;
}

TEST(WorkerProcessTest, TheLimitsAskedForAreTheWorkers) {
  const struct {
    const char* name;
    WorkerLimits limits;
    const char* script;
    std::string expected;
  } cases[] = {
      {"CPU seconds", {.CpuSeconds = 7}, "ulimit -t", "7\n"},
      {"address space", {.MemoryBytes = 512ull << 20}, "ulimit -v", std::to_string(512 << 10) + "\n"},
      {"none asked", {}, "ulimit -t", "unlimited\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunShell(c.script, c.limits), c.expected);
  }
  // A lower priority: niceness added to this process's.
  const int mine = std::stoi(RunShell("nice", {}));
  EXPECT_EQ(std::stoi(RunShell("nice", {.Niceness = 5})), std::min(mine + 5, 19));
}

TEST(WorkerProcessTest, AnIsolatedWorkerHasOnlyALoopbackOfItsOwn) {
  // Interfaces as the worker's namespace has them: a name before a colon, a line each.
  const char* const Interfaces = "tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' '";
  bool cut = false;
  const std::string interfaces = RunShell(Interfaces, {.NoNetwork = true}, &cut);
  if (!cut) GTEST_SKIP() << "this kernel gives unprivileged processes no namespaces";
  EXPECT_EQ(interfaces, "lo\n");
  RunShell(Interfaces, {}, &cut);
  EXPECT_FALSE(cut) << "a worker not asked to be cut off is not";
}

TEST(WorkerProcessTest, AProgramThatCannotRunIsSaidSoAtOnce) {
  const WorkerProcess::Started w = WorkerProcess::Start({"/no/such/program"}, {});
  EXPECT_EQ(w.Pid, -1);
  EXPECT_EQ(w.ExecError, ENOENT);
  EXPECT_EQ(w.Error, "cannot run the worker /no/such/program: No such file or directory");
}

TEST(WorkerProcessTest, NoFileOfTheParentsButItsPipesReachesTheWorker) {
  // A descriptor without close-on-exec, as a library might leave one.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string open = RunShell("ls /proc/self/fd | sort -n | tr '\\n' ' '", {});
  close(fds[0]);
  close(fds[1]);
  // 0, 1, 2 and the one ls opens to read the folder.
  EXPECT_EQ(open, "0 1 2 3 ") << "the worker holds only its standard streams";
}

}  // namespace
