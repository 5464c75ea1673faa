// The player's own levels through the real program: the game's MY LEVELS map shows the data
// folder's two levels and no more, one of them played to a win keeps its stars under its
// file's name; --level-file opens a file as a level, refuses a bad one with one line and
// plays on, and with --validate-levels proves that one level without writing to it.
#include <nlohmann/json.hpp>

#include "platform/storage/SettingsStore.h"
#include "tests/app/ProgramTest.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
const std::string TestScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";

class MyLevelsRunTest : public ProgramTest {
 protected:
  std::string Script(const std::string& name, const std::string& text) { return dir.Write(name + ".jsonl", text); }
  int Stored(const std::string& key) {
    LogCapture quiet;
    return SettingsStore(In("data/settings.db")).GetInt(key, -1);
  }
  // The test scene's level 1 (one tower, a pig, three birds) as a file of its own.
  std::string TestLevelFile(const std::string& name) {
    Json scene = Json::parse(ReadAll(TestScene));
    for (const Json& root : scene["objects"])
      if (root["name"] == "Levels") return dir.Write(name, root["children"][0]["children"][0].dump(1) + "\n");
    return {};
  }

};

TEST_F(MyLevelsRunTest, TheMapShowsTheDataFoldersLevelsAndAWinIsKeptUnderTheFilesName) {
  // The game's first two levels, saved by a player under names of their own.
  dir.Write("data/my-levels/alpha.json", ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "content/levels/001.json"));
  dir.Write("data/my-levels/beta.json", ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "content/levels/002.json"));

  // No third button: a click on it is an error line of the script.
  const std::string look = Script("look", "{\"frame\":30,\"click\":\"Canvas/StartView/MyLevels\"}\n"
                                          "{\"frame\":50,\"click\":\"Canvas/Map3/1002\"}\n"
                                          "{\"frame\":70,\"click\":\"Canvas/Confirm/Panel/Close\"}\n"
                                          "{\"frame\":100,\"click\":\"Canvas/Map3/1003\"}\n");
  EXPECT_EQ(Run({"--headless", "--scene", GameScene, "--data-dir", In("data"), "--input", look, "--frames", "110"}, "look"), 1);
  EXPECT_EQ(Count(Log("look"), "[ERROR]"), 1u) << Log("look");
  EXPECT_EQ(Count(Log("look"), "no active interface element at 'Canvas/Map3/1003'"), 1u) << Log("look");

  // Level 1's winning throw, in the first of one's own levels, chosen on its map.
  const std::string win = Script("win", "{\"frame\":30,\"click\":\"Canvas/StartView/MyLevels\"}\n"
                                        "{\"frame\":60,\"click\":\"Canvas/Map3/1001\"}\n"
                                        "{\"frame\":80,\"click\":\"Canvas/Confirm/Panel/Play\"}\n"
                                        "{\"frame\":100,\"tap\":true}\n"
                                        "{\"frame\":240,\"pull\":[-3.665,-1.334]}\n"
                                        "{\"frame\":246,\"release\":true}\n");
  ASSERT_EQ(Run({"--headless", "--scene", GameScene, "--data-dir", In("data"), "--input", win, "--trace",
                 In("win-trace.jsonl"), "--frames", "800"},
                "win"),
            0)
      << Log("win");
  const std::string trace = ReadAll(In("win-trace.jsonl"));
  EXPECT_EQ(Count(trace, "\"type\":\"level\",\"level\":1001,\"result\":\"won\""), 1u) << Log("win");
  EXPECT_GE(Stored("MyLevel.alpha.StarsCount"), 1);
  EXPECT_EQ(Stored("MyLevel.beta.StarsCount"), -1);
  for (const char* key : {"Level.1001.StarsCount", "Level.001.StarsCount"}) EXPECT_EQ(Stored(key), -1) << key;
  EXPECT_EQ(Count(ReadAll(In("data/analytics.jsonl")), "\"level\":1001"), 1u);
}

// A data folder from before my-levels/: its levels move there at the first start, with one
// line, and show on the map with the stars they had; later starts find nothing to move.
TEST_F(MyLevelsRunTest, LevelsSavedInTheOldFolderMoveOnceAndKeepTheirStars) {
  dir.Write("data/levels/alpha.json", ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "content/levels/001.json"));
  {
    LogCapture quiet;
    SettingsStore(In("data/settings.db")).SetInt("MyLevel.alpha.StarsCount", 2);
  }
  const std::string look = Script("look", "{\"frame\":30,\"click\":\"Canvas/StartView/MyLevels\"}\n"
                                          "{\"frame\":50,\"click\":\"Canvas/Map3/1001\"}\n");
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const std::string name = "start" + std::to_string(start);
    ASSERT_EQ(Run({"--headless", "--scene", GameScene, "--data-dir", In("data"), "--input", look, "--frames", "60"}, name), 0)
        << Log(name);
    EXPECT_EQ(Count(Log(name), "levels of your own moved to " + In("data/my-levels")), start == 1 ? 1u : 0u) << Log(name);
    EXPECT_EQ(ReadAll(In("data/my-levels/alpha.json")), ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "content/levels/001.json"));
    EXPECT_FALSE(fs::exists(In("data/levels")));
    EXPECT_EQ(Stored("MyLevel.alpha.StarsCount"), 2);
  }
}

TEST_F(MyLevelsRunTest, ALevelFileOpensAsALevelOfOnesOwnAndABadOneIsOneLine) {
  const std::string tower = TestLevelFile("tower.json");
  const std::string flat = Script("flat", "{\"frame\":12,\"tap\":true}\n"
                                          "{\"frame\":200,\"pull\":[-1.1,0]}\n"
                                          "{\"frame\":204,\"release\":true}\n"
                                          "{\"frame\":750,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n");
  ASSERT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("data"), "--level-file", tower, "--input", flat,
                 "--trace", In("tower-trace.jsonl"), "--frames", "760"},
                "tower"),
            0)
      << Log("tower");
  EXPECT_EQ(Count(ReadAll(In("tower-trace.jsonl")), "\"type\":\"level\",\"level\":1001,\"result\":\"won\""), 1u)
      << Log("tower");
  EXPECT_GE(Stored("MyLevel.tower.StarsCount"), 1);
  EXPECT_EQ(Stored("Level.001.StarsCount"), -1);
  // Straight in, past no episode's map.
  EXPECT_EQ(Count(ReadAll(In("tower-trace.jsonl")), "\"path\":\"Canvas/Map1\",\"active\":true"), 0u);

  // Its replay is made on the file's content and plays the same again, with the file given again.
  const std::string replay = In("data/replays/level-1001-1.json");
  ASSERT_TRUE(fs::exists(replay)) << Log("tower");
  ASSERT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("other"), "--level-file", tower, "--replay", replay,
                 "--trace", In("replay-trace.jsonl")},
                "replay"),
            0)
      << Log("replay");
  EXPECT_EQ(Count(ReadAll(In("replay-trace.jsonl")), "\"type\":\"level\",\"level\":1001,\"result\":\"won\""), 1u)
      << Log("replay");

  // --level says which to open: here the scene's own level 1, by its map, the file's level waiting.
  ASSERT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("data"), "--level-file", tower, "--level", "1",
                 "--trace", In("one-trace.jsonl"), "--frames", "5"},
                "one"),
            0)
      << Log("one");
  EXPECT_EQ(Count(ReadAll(In("one-trace.jsonl")), "\"path\":\"Canvas/Map1\",\"active\":true"), 1u);

  // A level made by hand with a slip: one line naming the file and the fault; the run goes on.
  Json level = Json::parse(ReadAll(tower));
  level["components"][0]["MtnDews"] = 1000;
  const std::string bad = dir.Write("bad.json", level.dump(1));
  EXPECT_EQ(Run({"--headless", "--scene", TestScene, "--data-dir", In("data"), "--level-file", bad, "--frames", "30"}, "bad"),
            1);
  const std::string log = Log("bad");
  ASSERT_EQ(Count(log, "[ERROR]"), 1u) << log;
  EXPECT_NE(log.find(bad + "] object '1': Level: field 'MtnDews': value 1000 is over the limit of 100"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ran 30 frames"), std::string::npos) << log;
}

TEST_F(MyLevelsRunTest, ValidatingALevelFileProvesThatLevelAloneAndLeavesTheFileAsItWas) {
  const std::string tower = TestLevelFile("tower.json");
  const std::string before = ReadAll(tower);
  ASSERT_EQ(Run({"--validate-levels", "--scene", TestScene, "--level-file", tower, "--jobs", "1"}, "prove"), 0)
      << Log("prove");
  const std::string out = Log("prove");
  EXPECT_NE(out.find("validating 1 levels"), std::string::npos) << out;
  EXPECT_NE(out.find("1 levels, 1 won, 0 not won"), std::string::npos) << out;
  const size_t line = out.find("\n  1001 ");
  ASSERT_NE(line, std::string::npos) << out;
  EXPECT_NE(out.substr(line, out.find('\n', line + 1) - line).find("won"), std::string::npos) << out;
  int two = 0, three = 0;
  const size_t proposed = out.find("proposed star scores for " + tower + ": ");
  ASSERT_NE(proposed, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + proposed + ("proposed star scores for " + tower + ": ").size(), "%d %d", &two, &three), 2)
      << out;
  EXPECT_GT(two, 0);
  EXPECT_GE(three, two);
  EXPECT_EQ(ReadAll(tower), before) << "the player's file is never written";

  // A file that is no level: one line, and the run fails.
  const std::string box = dir.Write("box.json", R"({"name": "1", "children": [{"name": "Pig1", "tag": "Pig"}]})");
  EXPECT_EQ(Run({"--validate-levels", "--scene", TestScene, "--level-file", box, "--jobs", "1"}, "box"), 1);
  EXPECT_EQ(Count(Log("box"), "[ERROR]"), 1u) << Log("box");
  EXPECT_NE(Log("box").find("box.json] object '1': a level file's object needs a Level component"), std::string::npos)
      << Log("box");
}

}  // namespace
