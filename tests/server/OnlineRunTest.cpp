// The game and the score server as real processes: the game headless and scripted wins level
// 1, and its win screen says the rank the server gave once it has played the win again; the
// level's board shows the player at the top. The token that signs the win stays in its file.
// A level built and saved in the editor is shared, proven and published, and COMMUNITY lists
// it and plays it. Without a server configured, the same screens say the game is offline.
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

// One drag from the editor's palette to a world point, a line a frame apart.
std::string Drag(int frame, const std::string& kind, float x, float y) {
  const std::string at = "[" + std::to_string(x) + "," + std::to_string(y) + "]";
  return "{\"frame\":" + std::to_string(frame) + ",\"press\":\"Canvas/EditorView/PaletteStrip/Palette/" + kind +
         "\"}\n{\"frame\":" + std::to_string(frame + 2) + ",\"pointer\":\"move\",\"world\":" + at +
         "}\n{\"frame\":" + std::to_string(frame + 4) + ",\"pointer\":\"up\",\"world\":" + at + "}\n";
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
                 "--frames", "300000", "--trace", trace.string(), "--layout", layout.string()};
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
  ASSERT_TRUE(server.Start((dir.Path() / "server.db").string()));
  const std::string config = dir.Write("services.json", Json{{"scoreServer", server.BaseUrl()}}.dump());
  ASSERT_TRUE(Play(WinThenBoard("RANK", "YOU: RANK"), {"--level", "1", "--config", config})) << output;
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
  ASSERT_TRUE(Play(WinThenBoard("OFFLINE", "OFFLINE"), {"--level", "1"})) << output;
  EXPECT_EQ(texts["Canvas/GameOver/Online"], "OFFLINE: SCORES STAY ON THIS DEVICE");
  EXPECT_EQ(texts["Canvas/Board/Panel/Mine"], "OFFLINE: NO SERVER TO ASK");
  EXPECT_FALSE(fs::exists(data / "scores")) << "nothing is queued for a server there is not";
  // COMMUNITY and SHARE say so too.
  ASSERT_TRUE(Play("{\"frame\":5,\"click\":\"Canvas/StartView/Community\"}\n"
                   "{\"frame\":40,\"click\":\"Canvas/Community/Panel/Row0\"}\n"
                   "{\"frame\":60,\"quit\":true}\n"))
      << output;
  EXPECT_EQ(texts["Canvas/Community/Panel/Status"], "OFFLINE: NO SERVER TO ASK");
  EXPECT_FALSE(fs::exists(data / "player.json"));
  EXPECT_EQ(ReadAll(trace).find("\"type\":\"http\""), std::string::npos) << "nothing is sent";
}
TEST_F(OnlineRunTest, ALevelSavedInTheEditorIsSharedAndCommunityListsAndPlaysIt) {
  ServerProcess server;
  ASSERT_TRUE(server.Start((dir.Path() / "server.db").string()));
  const std::string config = dir.Write("services.json", Json{{"scoreServer", server.BaseUrl()}}.dump());
  // A pig in the open with a wooden frame behind it, and two birds: saved, then shared from
  // its confirmation on the MY LEVELS map.
  std::string script = "{\"frame\":5,\"click\":\"Canvas/StartView/Editor\"}\n";
  script += Drag(10, "pig", 14, 0.6f) + Drag(20, "wood-post", 15.5f, 0.8f) + Drag(30, "wood-post", 17, 0.8f) +
            Drag(40, "wood-beam", 16.25f, 1.62f);
  script +=
      "{\"frame\":50,\"click\":\"Canvas/EditorView/Add1\"}\n"
      "{\"frame\":54,\"click\":\"Canvas/EditorView/Add1\"}\n"
      "{\"frame\":60,\"click\":\"Canvas/EditorView/Save\"}\n"
      "{\"frame\":66,\"click\":\"Canvas/EditorView/Home\"}\n"
      "{\"frame\":90,\"click\":\"Canvas/StartView/MyLevels\"}\n"
      "{\"frame\":120,\"click\":\"Canvas/Map3/1001\"}\n"
      "{\"frame\":150,\"click\":\"Canvas/Confirm/Panel/Share\"}\n"
      "{\"frame\":152,\"until\":\"Canvas/Confirm/Panel/ShareStatus\",\"text\":\"PUBLISHED\"}\n"
      "{\"frame\":160,\"click\":\"Canvas/Confirm/Panel/Close\"}\n"
      "{\"frame\":190,\"click\":\"Canvas/MapReturn\"}\n"
      "{\"frame\":220,\"click\":\"Canvas/StartView/Community\"}\n"
      "{\"frame\":222,\"until\":\"Canvas/Community/Panel/Row0/Label\",\"text\":\"MY-LEVEL-1\"}\n"
      "{\"frame\":250,\"click\":\"Canvas/Community/Panel/Row0\"}\n"
      "{\"frame\":252,\"until\":\"Canvas/GameView\"}\n"
      "{\"frame\":300,\"quit\":true}\n";
  ASSERT_TRUE(Play(script, {"--config", config})) << output;
  EXPECT_EQ(output.find("[ERROR]"), std::string::npos) << output;
  // The level came down into a place of its own and is the one being played.
  std::vector<fs::path> downloaded;
  std::error_code ec;
  for (fs::directory_iterator it(data / "community", ec), end; !ec && it != end; it.increment(ec))
    downloaded.push_back(it->path());
  // A run that ended waiting says where: the share's line, or COMMUNITY's.
  ASSERT_EQ(downloaded.size(), 1u) << "the share said '" << texts["Canvas/Confirm/Panel/ShareStatus"]
                                   << "', COMMUNITY '" << texts["Canvas/Community/Panel/Status"] << "'\n"
                                   << output;
  EXPECT_EQ(Json::parse(ReadAll(downloaded[0])), Json::parse(ReadAll(data / "my-levels" / "my-level-1.json")))
      << "the server's copy is the level saved, in its canonical form";
  EXPECT_NE(ReadAll(trace).find("\"machine\":\"game\",\"state\":\"Start\""), std::string::npos);
}
}  // namespace
