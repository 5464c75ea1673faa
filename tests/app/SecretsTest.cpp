// The advertising application key is a build setting that never leaves the program: not in
// the log, the trace or the analytics spool of a run that initialises adverts and shows one.
#include <fstream>
#include <sstream>
#include <string>

#include "ads/AdManager.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
TEST(SecretsTest, TheAdvertKeyIsInNoLogTraceOrSpool) {
  TempDir dir;
  ChildProcess p;
  p.program = SLINGSHOT_PROGRAM;
  // A win brings an interstitial a second later: every advert path runs.
  p.args = {"--headless", "--scene", std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json", "--data-dir",
            (dir.Path() / "data").string(), "--level", "1", "--trace", (dir.Path() / "trace.jsonl").string(),
            "--input", dir.Write("win.jsonl", "{\"frame\":12,\"tap\":true}\n{\"frame\":200,\"pull\":[-1.1,0]}\n"
                                              "{\"frame\":204,\"release\":true}\n"),
            "--frames", "1000", "--config", std::string(SLINGSHOT_SOURCE_DIR) + "/tests/common/adverts.json"};
  std::string output;
  ASSERT_EQ(p.Run(&output), 0) << output;
  const std::string trace = ReadAll(dir.Path() / "trace.jsonl");
  ASSERT_NE(trace.find("\"interstitialShown\""), std::string::npos) << "the run showed no advert";
  const std::string key = AdManager::AppKey;
  ASSERT_EQ(key.size(), 48u);
  EXPECT_EQ(output.find(key), std::string::npos);
  EXPECT_EQ(trace.find(key), std::string::npos);
  EXPECT_EQ(ReadAll(dir.Path() / "data" / "analytics.jsonl").find(key), std::string::npos);
}
}  // namespace
