#pragma once
// Sends standard output to /dev/null while it lives: the program's own summary lines are
// not a benchmark's output.
class QuietStdout {
 public:
  QuietStdout();
  ~QuietStdout();
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int _saved = -1;
};
