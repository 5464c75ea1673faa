// The server on many processes (scripts/server-cluster): two HTTP servers behind HAProxy and
// two workers on one SQLite file, under a short load of simulated players (bench_server_load).
// One server and one worker are killed during it; afterwards every submission answered 2xx
// must be verified and on the board once. Whether its command ends or it is stopped by a
// signal, the script leaves none of its processes behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {

class ServerClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v haproxy >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "haproxy is not installed (scripts/setup installs it): no cluster to run";
  }
  ChildProcess Cluster(const std::vector<std::string>& command) const {
    ChildProcess p;
    p.program = std::string(SLINGSHOT_SOURCE_DIR) + "/scripts/server-cluster";
    p.args = {"--servers", "2", "--workers", "2", "--keep", "--server", SLINGSHOT_SERVER, "--game", SLINGSHOT_PROGRAM,
              "--content", std::string(SLINGSHOT_SOURCE_DIR) + "/content",
              // One address sends all of the load; the limits are for players' games.
              "--address-requests", "1000000", "--address-players", "1000000"};
    if (!command.empty()) p.args.push_back("--");
    for (const std::string& a : command) p.args.push_back(a);
    p.outputFile = (dir.Path() / "cluster.log").string();
    return p;
  }
  // The folder the script kept, from its last words.
  std::string KeptFolder() const {
    const std::string log = ReadAll(dir.Path() / "cluster.log");
    const std::string mark = "server-cluster: kept ";
    const size_t at = log.rfind(mark);
    if (at == std::string::npos) return {};
    return log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
  }
  // Every process the script started, from its list: none may be alive.
  void ExpectNoneLeft(const std::string& folder) {
    ASSERT_FALSE(folder.empty()) << ReadAll(dir.Path() / "cluster.log");
    std::ifstream in(folder + "/processes");
    int listed = 0;
    for (std::string line; std::getline(in, line); ++listed) {
      std::istringstream s(line);
      std::string kind;
      pid_t pid = 0;
      s >> kind >> pid;
      ASSERT_GT(pid, 0) << line;
      EXPECT_NE(kill(pid, 0), 0) << kind << " " << pid << " was left running";
    }
    EXPECT_EQ(listed, 5) << "two servers, two workers and HAProxy";
    std::filesystem::remove_all(folder);
  }

  TempDir dir;
};

TEST_F(ServerClusterTest, NoAcceptedSubmissionIsLostOrDoubledWhenAServerAndAWorkerDie) {
  const ChildProcess cluster = Cluster({SLINGSHOT_LOAD, "--players", "12", "--submissions", "3", "--clients", "4",
                                        "--seconds", "90", "--drain", "150", "--kill", "--game", SLINGSHOT_PROGRAM});
  const int status = cluster.Run();
  const std::string log = ReadAll(dir.Path() / "cluster.log");
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("fault: killed server "), std::string::npos) << log;
  EXPECT_NE(log.find(" and worker "), std::string::npos) << log;
  EXPECT_NE(log.find("check: ok   36 submissions answered 2xx"), std::string::npos) << log;
  EXPECT_NE(log.find("check: ok   each is verified: 36 verified"), std::string::npos) << log;
  EXPECT_EQ(log.find("check: FAIL"), std::string::npos) << log;
  ExpectNoneLeft(KeptFolder());
}

TEST_F(ServerClusterTest, StoppedByASignalItStopsEverythingItStarted) {
  ChildProcess cluster = Cluster({});
  const pid_t pid = cluster.Start();
  ASSERT_GT(pid, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadAll(dir.Path() / "cluster.log").find("serving on") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_NE(ReadAll(dir.Path() / "cluster.log").find("serving on"), std::string::npos)
      << ReadAll(dir.Path() / "cluster.log");
  kill(pid, SIGTERM);
  EXPECT_EQ(ChildProcess::Wait(pid), 143) << ReadAll(dir.Path() / "cluster.log");
  ExpectNoneLeft(KeptFolder());
}

}  // namespace
