#pragma once
// A private PostgreSQL cluster for a test, in a folder of its own: scripts/pg-cluster started
// on construction and stopped on destruction. It is owned by the test's process, so a test
// killed before its destructor runs leaves no server behind either.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"

class PgCluster {
 public:
  explicit PgCluster(const std::filesystem::path& dir) : _dir(dir.string()) {
    std::string output;
    const int code = Script({"start", _dir, "--owner", std::to_string(::getpid())}, output);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    if (code == 0 && output.rfind("postgresql://", 0) == 0 && output.find('\n') == std::string::npos) {
      _uri = output;
      return;
    }
    _missing = code == 77;
    _why = "scripts/pg-cluster start failed (" + std::to_string(code) + "): " + output;
  }
  ~PgCluster() {
    std::string ignored;
    if (!_uri.empty()) Script({"stop", _dir}, ignored);
  }
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // The connection URI; empty when the cluster did not start.
  const std::string& Uri() const { return _uri; }
  // No PostgreSQL server programs on this machine: a reason to skip, not to fail.
  bool Missing() const { return _missing; }
  const std::string& Why() const { return _why; }

 private:
  // Its output goes through a file, not a pipe: the server it starts keeps every descriptor
  // it was given, and a pipe's reader would wait for the server's end.
  int Script(std::vector<std::string> args, std::string& output) const {
    ChildProcess p;
    p.program = "/bin/bash";
    p.args = {std::string(SLINGSHOT_SOURCE_DIR) + "/scripts/pg-cluster"};
    p.args.insert(p.args.end(), args.begin(), args.end());
    p.outputFile = _dir + "/pg-cluster.out";
    const int code = p.Run();
    std::ifstream in(p.outputFile);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return code;
  }

  std::string _dir, _uri, _why;
  bool _missing = false;
};
