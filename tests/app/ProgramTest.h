#pragma once
// A test that runs the game's program to its end, each run's output in a log file of its own
// in the test's folder, from the source folder (so content/ paths such as the pictures of
// --export are found as a player's run finds them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

class ProgramTest : public ::testing::Test {
 protected:
  // The exit code of the program run with `args`; its output goes to `name`.log.
  int Run(std::vector<std::string> args, const std::string& name) {
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = std::move(args);
    p.outputFile = In(name + ".log");
    p.workingDirectory = SLINGSHOT_SOURCE_DIR;
    return p.Run();
  }
  std::string Log(const std::string& name) { return ReadAll(In(name + ".log")); }
  // A file of the test's folder.
  std::string In(const std::string& name) const { return (dir.Path() / name).string(); }

  TempDir dir;
};
