#include "app/WorkerProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {
std::atomic<bool> g_isolated{false};

void SetLimit(int resource, uint64_t value) {
  if (value == 0) return;
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &limit);
}
}  // namespace

bool WorkerProcess::LastIsolated() { return g_isolated.load(); }

pid_t WorkerProcess::Start(std::vector<std::string> args, const WorkerLimits& limits, int& out, int& err,
                           std::string& error) {
  out = err = -1;
  if (args.empty()) {
    error = "no program to run as a worker";
    return -1;
  }
  // Everything the child needs is made before the fork: after it, in a process with threads,
  // the child may only make plain system calls until it runs the worker.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  errno = 0;
  const int priority = getpriority(PRIO_PROCESS, 0) + limits.Niceness;
  const pid_t parent = getpid();
  const int openMax = static_cast<int>(std::clamp(sysconf(_SC_OPEN_MAX), 256L, 65536L));

  int outPipe[2], errPipe[2], statusPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe for the worker: ") + std::strerror(errno);
    return -1;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe for the worker: ") + std::strerror(errno);
    close(outPipe[0]), close(outPipe[1]);
    return -1;
  }
  // One byte back from the child before it runs the worker: whether it is off the network.
  if (pipe2(statusPipe, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe for the worker: ") + std::strerror(errno);
    close(outPipe[0]), close(outPipe[1]), close(errPipe[0]), close(errPipe[1]);
    return -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
#ifdef __linux__
    // A parent that ends without stopping its worker (a crash) takes the worker with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
#endif
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char isolated = '0';
#ifdef __linux__
    if (limits.NoNetwork && unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) isolated = '1';
#endif
    (void)!write(statusPipe[1], &isolated, 1);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(outPipe[1], STDOUT_FILENO) < 0 ||
        dup2(errPipe[1], STDERR_FILENO) < 0)
      _exit(126);
    // The parent's own files and sockets that lack close-on-exec are not the worker's to hold.
    if (close_range(3, ~0u, 0) != 0)
      for (int fd = 3; fd < openMax; ++fd) close(fd);
    setpriority(PRIO_PROCESS, 0, std::min(priority, 19));
    SetLimit(RLIMIT_CPU, limits.CpuSeconds);
    SetLimit(RLIMIT_AS, limits.MemoryBytes);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(statusPipe[1]);
  if (pid < 0) {
    error = std::string("cannot start the worker: ") + std::strerror(errno);
    close(outPipe[0]), close(errPipe[0]), close(statusPipe[0]);
    return -1;
  }
  char isolated = '0';
  while (read(statusPipe[0], &isolated, 1) < 0 && errno == EINTR) {
  }
  close(statusPipe[0]);
  g_isolated = isolated == '1';
  out = outPipe[0];
  err = errPipe[0];
  return pid;
}
