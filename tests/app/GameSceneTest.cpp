// The game scene as players get it, through the real program: a walk that clicks every button
// of every screen, and the keys (Escape goes back or pauses, M mutes and the choice stays).
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tools/services/ServicesServer.h"

namespace {
const std::string Program = SLINGSHOT_PROGRAM;
const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";

int Slingshot(const std::vector<std::string>& args, std::string& output) {
  ChildProcess p;
  p.program = Program;
  p.args = args;
  p.workingDirectory = SLINGSHOT_SOURCE_DIR;  // the game scene's levels are content/levels/
  return p.Run(&output);
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(needle) != std::string::npos) out.push_back(line);
    start = end + 1;
  }
  return out;
}

TEST(GameSceneTest, AWalkClicksEveryButtonOfEveryScreenWithNoErrorLine) {
  TempDir dir;
  ServicesServer server;  // the banner comes from it
  ASSERT_TRUE(server.Start());
  const std::string config = dir.Write("services.json", "{\"remoteConfigUrl\":\"" + server.BaseUrl() +
                                                            "/remote\",\"collectorUrl\":\"" + server.BaseUrl() +
                                                            "/collect\",\"ads\":{\"frequencyCap\":false}}");
  std::string out;
  const int code = Slingshot({"--walk-buttons", "--scene", GameScene, "--data-dir", (dir.Path() / "data").string(), "--config",
                        config},
                       out);
  EXPECT_EQ(code, 0) << out;
  EXPECT_TRUE(LinesWith(out, "never clicked").empty()) << out;
  EXPECT_TRUE(LinesWith(out, "[ERROR]").empty()) << out;
  // Every kind of screen was reached: the buttons below only show on their own screens.
  for (const char* button :
       {"Canvas/StartView/Episode1", "Canvas/StartView/Episode2", "Canvas/StartView/Tutorial", "Canvas/StartView/Mute",
        "Canvas/StartView/Banner/Open", "Canvas/Map1/25", "Canvas/Map2/50", "Canvas/MapReturn",
        "Canvas/Confirm/Panel/Play", "Canvas/Confirm/Panel/Close", "Canvas/GameView/PauseBtn",
        "Canvas/PauseView/Panel/Mute", "Canvas/PauseView/Panel/Leave", "Canvas/GameOver/Win/Panel/Next",
        "Canvas/GameOver/Lose/Panel/Retry", "HouseAdvert/Panel/Card/Close", "HouseAdvert/Panel/Card/Picture", "Canvas/StartView/Editor",
        "Canvas/EditorView/Prove", "Canvas/EditorView/Test", "Canvas/EditorView/Home"})
    EXPECT_EQ(LinesWith(out, std::string("walk: clicked ") + button).size(), 1u) << button << "\n" << out;
}

TEST(GameSceneTest, AWalkNamesEveryButtonItCouldNotReach) {
  TempDir dir;
  const std::string scene = dir.Write("menu.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Shown", "components": [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}],
       "children": [{"name": "Mute", "components": [{"type": "Button", "Size": [100, 100],
         "OnClick": [{"Target": "Canvas/Shown/Mute", "Method": "Toggle"}]}, {"type": "Image"}, {"type": "MuteSwitch"}]}]},
      {"name": "Hidden", "active": false, "components": [{"type": "View"}], "children": [
        {"name": "Mute", "components": [{"type": "Button", "Size": [100, 100],
          "OnClick": [{"Target": "Canvas/Hidden/Mute", "Method": "Toggle"}]}, {"type": "MuteSwitch"}]}]}]}
  ]})");
  std::string out;
  EXPECT_EQ(Slingshot({"--walk-buttons", "--scene", scene, "--data-dir", (dir.Path() / "data").string()}, out), 1) << out;
  EXPECT_EQ(LinesWith(out, "walk: clicked Canvas/Shown/Mute").size(), 1u) << out;
  EXPECT_EQ(LinesWith(out, "walk: never clicked").size(), 1u) << out;
  EXPECT_EQ(LinesWith(out, "walk: never clicked Canvas/Hidden/Mute").size(), 1u) << out;
}

TEST(GameSceneTest, EscapeGoesBackAndPausesAndMutingIsKeptAcrossRuns) {
  TempDir dir;
  const std::string data = (dir.Path() / "data").string();
  const std::string trace = (dir.Path() / "trace.jsonl").string();
  const std::string script = dir.Write("keys.jsonl", R"({"frame":5,"click":"Canvas/StartView/Tutorial"}
{"frame":30,"key":"escape"}
{"frame":40,"click":"Canvas/StartView/Episode1"}
{"frame":60,"key":"escape"}
{"frame":70,"click":"Canvas/StartView/Episode1"}
{"frame":90,"click":"Canvas/Map1/1"}
{"frame":130,"key":"escape"}
{"frame":170,"click":"Canvas/Map1/1"}
{"frame":200,"click":"Canvas/Confirm/Panel/Play"}
{"frame":260,"key":"escape"}
{"frame":300,"key":"m"}
{"frame":320,"key":"escape"}
)");
  std::string out;
  ASSERT_EQ(Slingshot({"--headless", "--scene", GameScene, "--data-dir", data, "--input", script, "--trace", trace, "--frames",
                 "380"},
                out),
            0)
      << out;
  const std::string t = ReadAll(trace);
  struct Case {
    int from, to;  // the frames the event may come in: a panel goes when its hide clip ends
    const char* event;
    const char* what;
  };
  const Case cases[] = {
      {30, 30, R"("type":"active","path":"Canvas/Tutorial","active":false)", "the tutorial closes"},
      {60, 60, R"("type":"active","path":"Canvas/Map1","active":false)", "the map goes back home"},
      {130, 160, R"("type":"active","path":"Canvas/Confirm","active":false)", "the confirmation closes"},
      {260, 260, R"("type":"active","path":"Canvas/PauseView","active":true)", "the level pauses"},
      {300, 300, R"("type":"settings","key":"Audio.Muted","value":1)", "M mutes"},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const std::string& line : LinesWith(t, c.event)) {
      const int frame = std::stoi(line.substr(line.find(':') + 1));
      found |= frame >= c.from && frame <= c.to;
    }
    EXPECT_TRUE(found) << c.what << "\n" << t;
  }
  // Resumed: the panel's hide clip ends it a moment later.
  EXPECT_EQ(LinesWith(t, R"("path":"Canvas/PauseView","active":false)").size(), 1u) << t;

  // The next run starts muted; M turns the sound back on.
  const std::string again = dir.Write("again.jsonl", "{\"frame\":5,\"key\":\"m\"}\n");
  ASSERT_EQ(Slingshot({"--headless", "--scene", GameScene, "--data-dir", data, "--input", again, "--trace", trace, "--frames",
                 "10"},
                out),
            0)
      << out;
  EXPECT_EQ(LinesWith(ReadAll(trace), R"("key":"Audio.Muted","value":0)").size(), 1u) << ReadAll(trace);
}
}  // namespace
