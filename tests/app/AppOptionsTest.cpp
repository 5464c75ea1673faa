// The program's command line.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "tests/common/TestHost.h"

namespace {
int Parse(std::vector<const char*> args, AppOptions& o) {
  args.insert(args.begin(), "slingshot");
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int code = ParseAppOptions(static_cast<int>(args.size()), args.data(), o);
  testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  return code;
}

TEST(AppOptionsTest, ReadsEveryOption) {
  AppOptions o;
  EXPECT_EQ(Parse({"--headless", "--frames", "90", "--dt", "0.02", "--seed", "7", "--data-dir", "/tmp/d", "--scene",
                   "s.json", "--level", "3", "--input", "i.jsonl", "--trace", "t.jsonl", "--physics-threads", "4"},
                  o),
            -1);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 90u);
  EXPECT_DOUBLE_EQ(o.dt, 0.02);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.scene, "s.json");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.input, "i.jsonl");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.physicsThreads, 4);
}

// A number is one of the scene's levels; anything else is a level file (a name like 12.json too).
TEST(AppOptionsTest, EditTakesALevelNumberOrAFile) {
  struct Case {
    const char* value;
    int level;
    const char* file;
  };
  const Case cases[] = {{"12", 12, ""}, {"my-level-1.json", 0, "my-level-1.json"}, {"12.json", 0, "12.json"}, {"/tmp/a", 0, "/tmp/a"}};
  for (const Case& c : cases) {
    AppOptions o;
    EXPECT_EQ(Parse({"--edit", c.value}, o), -1) << c.value;
    EXPECT_EQ(o.editLevel, c.level) << c.value;
    EXPECT_EQ(o.editFile, c.file) << c.value;
  }
  const std::vector<std::vector<const char*>> bad = {
      {"--edit"}, {"--edit", "0"}, {"--edit", ""}, {"--edit", "3", "--level", "2"}, {"--edit", "a.json", "--replay", "r.json"}};
  for (const auto& args : bad) {
    AppOptions o;
    EXPECT_EQ(Parse(args, o), 2) << args.size() << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(AppOptionsTest, BadOptionsStopWithTwo) {
  const std::vector<std::vector<const char*>> bad = {
      {"--frames"}, {"--frames", "2.5"}, {"--frames", "-1"}, {"--seed", "x"}, {"--dt", "0"}, {"--dt", "abc"},
      {"--level", "0"}, {"--scene", ""}, {"--fly"}, {"--physics-threads", "0"}, {"--physics-threads", "9"}, {"--frames", "99999999999999999999999"},
      {"--pictures", "shots"}, {"--walk-buttons", "--pictures", ""},
      // A verdict is of a replay played headless to its end.
      {"--verdict", "v.json"}, {"--headless", "--verdict", "v.json"}, {"--replay", "r.json", "--verdict", "v.json"},
      {"--headless", "--replay", "r.json", "--verdict", ""}};
  for (const auto& args : bad) {
    AppOptions o;
    EXPECT_EQ(Parse(args, o), 2) << args[0] << (args.size() > 1 ? std::string(" ") + args[1] : "");
  }
  AppOptions o;
  EXPECT_EQ(Parse({"--verdict", "v.json", "--replay", "r.json", "--headless"}, o), -1) << "in any order";
  EXPECT_EQ(o.verdict, "v.json");
  EXPECT_EQ(Parse({"--help"}, o), 0);
  EXPECT_EQ(Parse({"--version"}, o), 0);
}
}  // namespace

namespace {
// The options --help lists: "  --frames N", "  -h, --help" and the like at the start of a line.
std::vector<std::string> ListedOptions() {
  std::vector<std::string> out;
  std::istringstream lines(AppUsage);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    std::istringstream words(line);
    for (std::string w; words >> w && w.starts_with("-");) {
      if (w.ends_with(",")) w.pop_back();
      out.push_back(w);
    }
  }
  return out;
}

TEST(AppOptionsTest, EveryOptionHelpListsIsDocumentedAndRead) {
  const std::vector<std::string> options = ListedOptions();
  ASSERT_GT(options.size(), 20u);
  std::ifstream in(std::string(SLINGSHOT_SOURCE_DIR) + "/docs/command-line.md");
  const std::string docs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(docs.empty());
  for (const std::string& option : options) {
    // Documented: named in code, as the table of options names them (`--frames N`).
    const bool named = docs.find("`" + option + " ") != std::string::npos || docs.find("`" + option + "`") != std::string::npos;
    EXPECT_TRUE(named) << option << " is listed by --help but not explained in docs/command-line.md";
    // Read: the parser knows it (no "unknown option" for it).
    AppOptions o;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const char* args[] = {"slingshot", option.c_str()};
    ParseAppOptions(2, args, o);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("unknown option"), std::string::npos) << option << " is listed by --help but not read";
  }
}

TEST(AppOptionsTest, ShortHelpAndVersionAndTheContentFolder) {
  AppOptions o;
  EXPECT_EQ(Parse({"-h"}, o), 0);
  EXPECT_EQ(Parse({"-V"}, o), 0);
  EXPECT_EQ(Parse({"--content", "/opt/game/content"}, o), -1);
  EXPECT_EQ(o.contentDir, "/opt/game/content");
  EXPECT_EQ(Parse({"--content", ""}, o), 2);
  EXPECT_EQ(Parse({"--content"}, o), 2);
  // No scene named: the game's, once the content folder is known.
  AppOptions d;
  EXPECT_EQ(d.scene, "");
}
}  // namespace
