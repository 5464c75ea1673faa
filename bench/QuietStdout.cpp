#include "bench/QuietStdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

// Built for node, stdout cannot be swapped for /dev/null and back (emscripten's descriptors are
// its own): there the run's own summary lines show.
#ifdef __EMSCRIPTEN__
QuietStdout::QuietStdout() { (void)_saved; }
QuietStdout::~QuietStdout() = default;
#else
QuietStdout::QuietStdout() {
  std::fflush(stdout);
  _saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, STDOUT_FILENO);
    close(null);
  }
}

QuietStdout::~QuietStdout() {
  std::fflush(stdout);
  if (_saved < 0) return;
  dup2(_saved, STDOUT_FILENO);
  close(_saved);
}
#endif
