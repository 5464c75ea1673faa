// The real program against services that fail the ways networks do: a refused connection, a
// name that does not resolve, an HTTP error and a 10 MiB answer from the collector. Each gives
// one error line, the level is still won, and the upload's retries stay few.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tools/services/ServicesServer.h"

namespace {
TEST(ServiceFaultsTest, EachFaultIsOneErrorLineAndTheGameGoesOn) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  struct Case {
    const char* name;
    std::string collector;
    std::function<void()> arrange;
    const char* error;  // in lower case
  } cases[] = {
      {"refused connection", "http://127.0.0.1:1/collect", {}, "couldn't connect"},
      // The resolver may say so or take its time: "could not resolve" or "resolving timed out".
      {"name that does not resolve", "http://nowhere.invalid/collect", {}, "resolv"},
      {"server error", server.BaseUrl() + "/collect",
       [&] { server.SetFault("collect", {FaultKind::HttpError, 503}); }, "503"},
      {"10 MiB answer", server.BaseUrl() + "/collect", [&] { server.SetFault("collect", {FaultKind::Oversized}); },
       "over the limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault("collect", {});
    server.ClearRecords();
    if (c.arrange) c.arrange();
    TempDir dir;
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    const std::string config = dir.Write("services.json", "{\"collectorUrl\":\"" + c.collector + "\"}");
    // The win sends its event at once; the frames after it leave the upload and its retries
    // time to come back (headless frames run far faster than real time).
    p.args = {"--headless", "--scene", std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json", "--data-dir",
              (dir.Path() / "data").string(), "--config", config, "--level", "1", "--trace",
              (dir.Path() / "trace.jsonl").string(), "--input",
              dir.Write("win.jsonl", "{\"frame\":12,\"tap\":true}\n{\"frame\":200,\"pull\":[-1.1,0]}\n"
                                     "{\"frame\":204,\"release\":true}\n"),
              "--frames", "30000"};
    std::string output;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(p.Run(&output), 1) << "one error line makes the exit code 1\n" << output;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::string trace = ReadAll(dir.Path() / "trace.jsonl");
    EXPECT_EQ(Count(output, "[ERROR]"), 1u) << output;
    std::string lower = output;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    EXPECT_EQ(Count(lower, c.error), 1u) << output;
    EXPECT_EQ(Count(trace, "\"result\":\"won\""), 1u);
    // Retries back off, doubling from 1 s to one a minute: over the run's 500 s of game time
    // that is at most 7 + 500 / 60 attempts and the first, not one a frame.
    const size_t uploads = Count(trace, "\"type\":\"http\"");
    EXPECT_GE(uploads, 1u);
    EXPECT_LE(uploads, 7u + 500 / 60 + 1) << trace;
    // The events stay in the spool for a later run.
    EXPECT_NE(ReadAll(dir.Path() / "data" / "analytics.jsonl").find("gameOver"), std::string::npos);
    EXPECT_LT(seconds, 30) << "a failing service held the frames";
  }
}
}  // namespace
