// The game and the score server as real processes: the game headless and scripted wins level
// 1, and its win screen says the rank the server gave once it has played the win again; the
// level's board shows the player at the top. The token that signs the win stays in its file.
// Without a server configured, the same screens say the game is offline.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tests/server/ServerProcess.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Level 1 won with one throw; then the win screen's line is waited for, and the level's board.
std::string WinThenBoard(const std::string& line, const std::string& mine) {
  return "{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-4.001,-1.072]}\n{\"frame\":176,\"release\":true}\n"
         "{\"frame\":180,\"until\":\"Canvas/GameOver/Win\"}\n"
         "{\"frame\":200,\"until\":\"Canvas/GameOver/Online\",\"text\":\"" + line + "\"}\n"
         "{\"frame\":210,\"click\":\"Canvas/GameOver/Win/Panel/Board\"}\n"
         "{\"frame\":220,\"until\":\"Canvas/Board/Panel/Mine\",\"text\":\"" + mine + "\"}\n"
         "{\"frame\":240,\"quit\":true}\n";
}

class OnlineRunTest : public ::testing::Test {
 protected:
  // Runs the game on the script; true when it quit as the script asked. The texts on screen at
  // the end are kept by their paths.
  bool Play(const std::string& script, const std::vector<std::string>& extra = {}) {
    ChildProcess game;
    game.program = SLINGSHOT_PROGRAM;
    // A bound for a failure, not a measure: a verification takes seconds, a waited frame 1 ms.
    game.args = {"--headless", "--input", dir.Write("script.jsonl", script), "--data-dir", data.string(),
                 "--level", "1", "--frames", "300000", "--trace", trace.string(), "--layout", layout.string()};
    for (const std::string& a : extra) game.args.push_back(a);
    game.outputFile = (dir.Path() / "game.log").string();
    game.workingDirectory = SLINGSHOT_SOURCE_DIR;
    const int code = game.Run();
    output = ReadAll(dir.Path() / "game.log");
    texts.clear();
    std::istringstream lines(ReadAll(layout));
    for (std::string l; std::getline(lines, l);) {
      const Json e = Json::parse(l, nullptr, false);
      if (e.is_object() && e.contains("value")) texts[e["path"]] = e["value"];
    }
    return code == 0;
  }

  TempDir dir;
  fs::path data = dir.Path() / "data", trace = dir.Path() / "trace.jsonl", layout = dir.Path() / "layout.jsonl";
  std::string output;
  std::map<std::string, std::string> texts;
};

TEST_F(OnlineRunTest, AWinIsVerifiedByTheServerAndTheWinScreenShowsItsRank) {
  ServerProcess server;
  ASSERT_TRUE(server.Start(dir.Path()));
  const std::string config = dir.Write("services.json", Json{{"scoreServer", server.BaseUrl()}}.dump());
  ASSERT_TRUE(Play(WinThenBoard("RANK", "YOU: RANK"), {"--config", config})) << output;
  EXPECT_EQ(texts["Canvas/GameOver/Online"], "RANK 1");
  EXPECT_EQ(texts["Canvas/Board/Panel/Title"], "BOARD OF LEVEL 1");
  EXPECT_EQ(texts["Canvas/Board/Panel/Row0"].rfind("1.  PLAYER ", 0), 0u) << ReadAll(layout);
  EXPECT_EQ(texts["Canvas/Board/Panel/Row1"], "");
  EXPECT_EQ(texts["Canvas/Board/Panel/Mine"].rfind("YOU: RANK 1, ", 0), 0u) << texts["Canvas/Board/Panel/Mine"];

  // The sent win left the queue; the identity is the player's alone and its token nowhere else.
  EXPECT_TRUE(fs::is_empty(data / "scores"));
  const fs::path identity = data / "player.json";
  ASSERT_TRUE(fs::exists(identity));
  EXPECT_EQ(fs::status(identity).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const std::string token = Json::parse(ReadAll(identity))["token"];
  ASSERT_EQ(token.size(), 64u);
  EXPECT_EQ(output.find(token), std::string::npos);
  EXPECT_EQ(ReadAll(trace).find(token), std::string::npos);
  EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
}

TEST_F(OnlineRunTest, WithoutAServerTheScreensSayTheGameIsOffline) {
  ASSERT_TRUE(Play(WinThenBoard("OFFLINE", "OFFLINE"))) << output;
  EXPECT_EQ(texts["Canvas/GameOver/Online"], "OFFLINE: SCORES STAY ON THIS DEVICE");
  EXPECT_EQ(texts["Canvas/Board/Panel/Mine"], "OFFLINE: NO SERVER TO ASK");
  EXPECT_FALSE(fs::exists(data / "scores")) << "nothing is queued for a server there is not";
  EXPECT_FALSE(fs::exists(data / "player.json"));
  EXPECT_EQ(ReadAll(trace).find("\"type\":\"http\""), std::string::npos) << "nothing is sent";
}
}  // namespace
