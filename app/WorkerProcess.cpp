#include "app/WorkerProcess.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
void SetLimit(int resource, uint64_t value) {
  if (value == 0) return;
  const rlimit limit{static_cast<rlim_t>(value), static_cast<rlim_t>(value)};
  setrlimit(resource, &limit);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}
}  // namespace

WorkerProcess::Started WorkerProcess::Start(std::vector<std::string> args, const WorkerLimits& limits,
                                            const std::string& image) {
  Started s;
  if (args.empty()) {
    s.Error = "no program to run as a worker";
    return s;
  }
  // Everything the child needs is made before the fork: after it, in a process with threads,
  // the child may only make plain system calls until it runs the worker.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* path = image.empty() ? argv[0] : image.c_str();
  errno = 0;
  const int priority = getpriority(PRIO_PROCESS, 0) + limits.Niceness;
  const pid_t parent = getpid();
  const int openMax = static_cast<int>(std::clamp(sysconf(_SC_OPEN_MAX), 256L, 65536L));

  // stdout, stderr, and the child's word: first whether it is off the network, then, only if
  // it could not run the worker, why; the pipe closes unread on exec.
  int out[2] = {-1, -1}, err[2] = {-1, -1}, said[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int* p : {out, err, said}) {
      CloseFd(p[0]);
      CloseFd(p[1]);
    }
  };
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(said, O_CLOEXEC) != 0) {
    s.Error = std::string("cannot make a pipe for the worker: ") + std::strerror(errno);
    closeAll();
    return s;
  }
  const pid_t pid = fork();
  const int forkError = errno;
  if (pid == 0) {
#ifdef __linux__
    // A parent that ends without stopping its worker (a crash) takes the worker with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(126);
#endif
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int word = said[1];
    char isolated = '0';
#ifdef __linux__
    if (limits.NoNetwork && unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) isolated = '1';
#endif
    (void)!write(word, &isolated, 1);
    const auto fail = [word](int code) {
      const int why = errno;
      (void)!write(word, &why, sizeof why);
      _exit(code);
    };
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out[1], STDOUT_FILENO) < 0 || dup2(err[1], STDERR_FILENO) < 0)
      fail(126);
    // The parent's own files and sockets that lack close-on-exec are not the worker's to hold;
    // the pipe for the word stays until the exec closes it.
    if ((word > 3 && close_range(3, static_cast<unsigned>(word) - 1, 0) != 0) ||
        close_range(static_cast<unsigned>(word) + 1, ~0u, 0) != 0)
      for (int fd = 3; fd < openMax; ++fd)
        if (fd != word) close(fd);
    setpriority(PRIO_PROCESS, 0, std::min(priority, 19));
    SetLimit(RLIMIT_CPU, limits.CpuSeconds);
    SetLimit(RLIMIT_AS, limits.MemoryBytes);
    execv(path, argv.data());
    fail(127);
  }
  CloseFd(out[1]);
  CloseFd(err[1]);
  CloseFd(said[1]);
  if (pid < 0) {
    s.Error = std::string("cannot start the worker: ") + std::strerror(forkError);
    closeAll();
    return s;
  }
  // Waits only until the child has run the worker or failed to, as a spawn does.
  char isolated = '0';
  while (read(said[0], &isolated, 1) < 0 && errno == EINTR) {
  }
  int why = 0;
  ssize_t got;
  while ((got = read(said[0], &why, sizeof why)) < 0 && errno == EINTR) {
  }
  CloseFd(said[0]);
  if (got > 0) {
    s.ExecError = why;
    s.Error = "cannot run the worker " + args[0] + ": " + std::strerror(why);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    closeAll();
    return s;
  }
  s.Pid = pid;
  s.Isolated = isolated == '1';
  s.Out = out[0];
  s.Err = err[0];
  return s;
}
