#pragma once
// The real score server as a child process, on the database --db names and a free loopback
// port, with the real game as its worker: for the tests that reach it as clients do.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"

class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ~ServerProcess() { Stop(); }

  // Starts it on `db` (an SQLite file or a PostgreSQL URI); false (and a test failure) when it
  // does not serve.
  bool Start(const std::string& db, const std::vector<std::string>& extra = {}) {
    ChildProcess p;
    p.program = SLINGSHOT_SERVER;
    p.args = {"--db", db, "--listen", "127.0.0.1:0", "--game", SLINGSHOT_PROGRAM,
              "--content", std::string(SLINGSHOT_SOURCE_DIR) + "/content", "--workers", "2",
              // The tests poll for results: their one address asks far more than a player's game.
              "--address-requests", "100000"};
    for (const std::string& a : extra) p.args.push_back(a);
    int out = -1;
    _pid = p.Start(&out);
    if (_pid <= 0) {
      ADD_FAILURE() << "the server did not start";
      return false;
    }
    // Its first line names the port it took.
    std::string line;
    for (char c; line.find('\n') == std::string::npos && read(out, &c, 1) == 1;) line += c;
    close(out);
    const size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
      ADD_FAILURE() << "the server said: " << line;
      return false;
    }
    _port = std::stoi(line.substr(at + 10));
    return true;
  }
  // Asks it to stop, and expects it to end cleanly.
  void Stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    EXPECT_EQ(ChildProcess::Wait(_pid), 0) << "the server ends cleanly when asked";
    _pid = -1;
  }
  int Port() const { return _port; }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  pid_t _pid = -1;
  int _port = 0;
};
