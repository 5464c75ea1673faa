#pragma once
// Runs a program as a child process for tests that need a real process: one that can be
// killed at any moment, or started under a limit (a maximum file size) set before exec.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct ChildProcess {
  std::string program;
  std::vector<std::string> args;
  // Where stdout and stderr go; empty: a pipe, read back by Run.
  std::string outputFile;
  // Bytes a file may grow to (RLIMIT_FSIZE); 0: no limit. The signal a write past it raises
  // keeps its default action: the program itself must not die of it.
  rlim_t fileSizeLimit = 0;
  // The folder the child runs in; empty: this one.
  std::string workingDirectory;

  // Starts the child; returns its pid, or -1.
  pid_t Start(int* readEnd = nullptr) const {
    int pipeFds[2] = {-1, -1};
    if (outputFile.empty() && pipe(pipeFds) != 0) return -1;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int out = outputFile.empty() ? pipeFds[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(126);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      if (pipeFds[0] >= 0) close(pipeFds[0]);
      if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(125);
      if (fileSizeLimit > 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (readEnd) *readEnd = pipeFds[0];
    else if (pipeFds[0] >= 0) close(pipeFds[0]);
    return pid;
  }

  // The exit code, or minus the signal that ended it.
  static int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  // Runs to the end; `output` gets what it printed when it printed into a pipe.
  int Run(std::string* output = nullptr) const {
    int readEnd = -1;
    pid_t pid = Start(&readEnd);
    if (pid < 0) return -1000;
    if (readEnd >= 0) {
      char buffer[4096];
      for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) > 0;)
        if (output) output->append(buffer, static_cast<size_t>(n));
      close(readEnd);
    }
    return Wait(pid);
  }
};
