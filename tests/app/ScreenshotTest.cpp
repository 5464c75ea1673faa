// The window and screenshot options, and headless screenshots of a whole run.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "tests/common/TestHost.h"

namespace {
// Returns the parser's own result: the tests below expect -1 for accepted options and 2 for
// refused ones. The list is taken by value, so adding the program name in front leaves the
// caller's copy alone.
int ParseArgs(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "slingshot");
  testing::internal::CaptureStderr();
  int code = ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
  // Ends the capture and drops the text; googletest allows one stderr capture at a time, so the
  // next call needs this one closed.
  testing::internal::GetCapturedStderr();
  return code;
}

TEST(ScreenshotOptionsTest, ReadsTheScreenshotAndWindowOptions) {
  AppOptions o;
  ASSERT_EQ(ParseArgs({"--screenshot", "last.png", "--screenshot-every", "30", "shots", "--window", "800x600",
                       "--fullscreen"}, o), -1);
  EXPECT_EQ(o.screenshot, "last.png");
  EXPECT_EQ(o.screenshotEvery, 30u);
  EXPECT_EQ(o.screenshotDir, "shots");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(o.fullscreen);
  // Asking for a series every 30 frames must not count as giving a frame count.
  EXPECT_FALSE(o.framesGiven);
  const std::vector<std::vector<const char*>> bad = {{"--screenshot"}, {"--screenshot-every", "0", "d"},
                                                     {"--screenshot-every", "5"}, {"--window", "800"},
                                                     {"--window", "10x10"}, {"--window", "axb"}};
  for (const auto& args : bad) {
    // Fresh options for each case, so nothing parsed from one bad line carries into the next.
    AppOptions b;
    EXPECT_EQ(ParseArgs(args, b), 2) << args[0] << (args.size() > 1 ? std::string(" ") + args[1] : "");
  }
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The empty braces make the end iterator. A file that can't be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ScreenshotRunTest, AHeadlessRunWritesTheSameLastFrameAndTheSeriesEveryTime) {
  TempDir dir;
  LogCapture log;
  auto run = [&](const std::string& tag) {
    AppOptions o;
    o.headless = true;
    o.frames = 20;
    // Each run has its own data folder, so the second can't pick up what the first saved.
    o.dataDir = (dir.Path() / ("data-" + tag)).string();
    o.scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/sandbox.json";
    o.screenshot = (dir.Path() / (tag + ".png")).string();
    o.screenshotEvery = 8;
    o.screenshotDir = (dir.Path() / ("series-" + tag)).string();
    testing::internal::CaptureStdout();
    GameApp app(o);
    std::string error;
    EXPECT_TRUE(app.Start(error)) << error;
    EXPECT_EQ(app.RunHeadless(), 0) << log.AllErrors();
    testing::internal::GetCapturedStdout();
  };
  run("a");
  run("b");
  const std::string a = ReadFile(dir.Path() / "a.png");
  // Checked before comparing, as two missing files would also be equal.
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, ReadFile(dir.Path() / "b.png"));
  for (const char* frame : {"frame-000008.png", "frame-000016.png"}) {
    EXPECT_FALSE(ReadFile(dir.Path() / "series-a" / frame).empty()) << frame;
    EXPECT_EQ(ReadFile(dir.Path() / "series-a" / frame), ReadFile(dir.Path() / "series-b" / frame)) << frame;
  }
  // With 20 frames and a step of 8 the series holds 8 and 16; the last frame is no multiple of 8.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "series-a" / "frame-000020.png"));
}
}  // namespace
