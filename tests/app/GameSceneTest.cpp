// The game scene as players get it, through the real program: a walk that clicks every button
// of every screen and looks at each screen at three window shapes, and the keys (Escape goes
// back or pauses, M mutes and the choice stays).
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tools/services/ServicesServer.h"

namespace {
// These tests run the built program as a child process and judge it from outside, by its exit
// code, its printed output and the trace file it writes. Each test makes its own temporary
// directory for the data folder and any scripts, so no saved state passes from one test to
// another. Output and trace are both searched line by line for fixed pieces of text, so a change
// to the wording of the log or to the field order of the trace breaks these checks.
const std::string Program = SLINGSHOT_PROGRAM;
const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";

// Returns what Run gives back, which the tests compare with the expected exit code; the text that
// comes back in output is mostly used to explain a failure.
int Slingshot(const std::vector<std::string>& args, std::string& output) {
  ChildProcess p;
  p.program = Program;
  p.args = args;
  p.workingDirectory = SLINGSHOT_SOURCE_DIR;  // the game scene's levels are content/levels/
  return p.Run(&output);
}

// Matches plain substrings, so a path also matches any longer path that begins with it:
// "Canvas/Map1/1" would be found in a line about "Canvas/Map1/12". Empty text gives no lines.
std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline still counts. Without this, end + 1 would wrap from npos to 0
    // and the loop would start over forever.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(needle) != std::string::npos) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// The walk at each window shape players have, looking at every screen it reaches.
struct Shape {
  const char* name;
  const char* window;
};

// What the walk finds that others are fixing now: each entry goes when its fix merges, and an
// entry no longer found fails the test so that the list cannot outlive its faults. Anything
// found that is not here fails it too.
struct Known {
  const char* shape;  // "16x9", "4x3", "21x9", or "" for every shape
  const char* line;   // a part of the error line that names this finding and no other
  const char* fault;
};
const std::vector<Known> KnownFaults = {};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.window; }

class GameSceneWalkTest : public ::testing::TestWithParam<Shape> {};

TEST_P(GameSceneWalkTest, ClicksEveryButtonAndFindsNoFaultOnAnyScreen) {
  const Shape shape = GetParam();
  TempDir dir;
  ServicesServer server;  // the banner comes from it
  ASSERT_TRUE(server.Start());
  const std::string config = dir.Write("services.json", "{\"remoteConfigUrl\":\"" + server.BaseUrl() +
                                                            "/remote\",\"collectorUrl\":\"" + server.BaseUrl() +
                                                            "/collect\",\"ads\":{\"frequencyCap\":false}}");
  std::string out;
  const int code = Slingshot({"--walk-buttons", "--scene", GameScene, "--data-dir", (dir.Path() / "data").string(), "--config",
                              config, "--window", shape.window},
                             out);
  // Every error line and every button not clicked is a finding, known or new.
  std::vector<std::string> findings = LinesWith(out, "[ERROR]");
  for (const std::string& line : LinesWith(out, "walk: never clicked")) findings.push_back(line);
  std::vector<const Known*> known;
  for (const Known& k : KnownFaults)
    if (*k.shape == '\0' || std::string(k.shape) == shape.name) known.push_back(&k);
  std::vector<bool> seen(known.size(), false);
  for (const std::string& line : findings) {
    bool expected = false;
    for (size_t i = 0; i < known.size(); ++i)
      if (line.find(known[i]->line) != std::string::npos) expected = seen[i] = true;
    EXPECT_TRUE(expected) << "a new finding at " << shape.name << ": " << line;
  }
  for (size_t i = 0; i < known.size(); ++i)
    EXPECT_TRUE(seen[i]) << "no longer found at " << shape.name << " (" << known[i]->fault
                         << "): delete it from KnownFaults: " << known[i]->line;
  EXPECT_EQ(code, findings.empty() ? 0 : 1) << out;
  // Every kind of screen was reached: the buttons below only show on their own screens.
  for (const char* button :
       {"Canvas/StartView/Episode1", "Canvas/StartView/Episode2", "Canvas/StartView/Tutorial", "Canvas/StartView/Mute",
        "Canvas/StartView/Banner/Open", "Canvas/Map1/25", "Canvas/Map2/50", "Canvas/MapReturn",
        "Canvas/Confirm/Panel/Play", "Canvas/Confirm/Panel/Close", "Canvas/GameView/PauseBtn",
        "Canvas/PauseView/Panel/Mute", "Canvas/PauseView/Panel/Leave", "Canvas/GameOver/Win/Panel/Next",
        "Canvas/GameOver/Lose/Panel/Retry", "HouseAdvert/Panel/Card/Close", "HouseAdvert/Panel/Card/Picture",
        "Canvas/StartView/Editor", "Canvas/EditorView/Prove", "Canvas/EditorView/Test", "Canvas/EditorView/Home"})
    EXPECT_EQ(LinesWith(out, std::string("walk: clicked ") + button).size(), 1u) << button << "\n" << out;
  // The walk looked at its screens at the shape asked for.
  EXPECT_EQ(LinesWith(out, std::string("screens looked at at ") + shape.window).size(), 1u) << out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameSceneWalkTest,
                         ::testing::Values(Shape{"16x9", "1280x720"}, Shape{"4x3", "960x720"}, Shape{"21x9", "1680x720"}),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string("Shape") + info.param.name; });

TEST(GameSceneTest, AWalkNamesEveryButtonItCouldNotReach) {
  TempDir dir;
  // Both buttons are named Mute and differ only in their parent, so the output has to give full
  // paths to tell them apart. The second sits under an inactive object and cannot be clicked.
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
  // One such line in total, and the next check shows it is the hidden button's, so the shown one
  // is not reported as missed.
  EXPECT_EQ(LinesWith(out, "walk: never clicked").size(), 1u) << out;
  EXPECT_EQ(LinesWith(out, "walk: never clicked Canvas/Hidden/Mute").size(), 1u) << out;
}

// Each fault the walk looks for, on one screen of a small scene, drawn and measured as the
// game draws it: the one-colour picture (the camera's background and nothing else), a label
// too long for its button, a button half off the screen's left, and a button over another.
TEST(GameSceneTest, AWalkNamesEachFaultItSeesOnAScreen) {
  TempDir dir;
  auto button = [](const char* name, const char* place, const char* child) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Button", )" + place +
           R"(, "OnClick": [{"Target": "Canvas/Menu/Mute", "Method": "Toggle"}]}], "children": [)" + child + "]}";
  };
  const std::string scene = dir.Write("faults.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Menu", "components": [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}],
       "children": [
        {"name": "Mute", "components": [{"type": "Button", "Position": [0, 200], "Size": [100, 60],
          "OnClick": [{"Target": "Canvas/Menu/Mute", "Method": "Toggle"}]}, {"type": "MuteSwitch"}]},
        )" + button("Narrow", R"("Position": [0, -200], "Size": [120, 60])",
                     R"({"name": "Label", "components": [{"type": "Text", "Value": "UNBREAKABLEWORD", "FontSize": 40,
                         "Size": [120, 60]}]})") + R"(,
        )" + button("Edge", R"("AnchorMin": [0, 0.5], "AnchorMax": [0, 0.5], "Size": [100, 60])", "") + R"(,
        )" + button("Under", R"("Position": [-300, 0], "Size": [200, 80])", "") + R"(,
        )" + button("Over", R"("Position": [-200, 20], "Size": [200, 80])", "") + R"(]}]}
  ]})");
  std::string out;
  EXPECT_EQ(Slingshot({"--walk-buttons", "--scene", scene, "--data-dir", (dir.Path() / "data").string()}, out), 1) << out;
  const char* faults[] = {
      "WALK: [Canvas/Menu] the picture: mostly one colour: ",
      "WALK: [Canvas/Menu] Canvas/Menu/Narrow/Label: the text runs out of its parent Canvas/Menu/Narrow: ",
      "WALK: [Canvas/Menu] Canvas/Menu/Edge: off the screen: 100x60 at -50,330 on 1280x720, 50 px past the left",
      "WALK: [Canvas/Menu] Canvas/Menu/Under: under the button Canvas/Menu/Over: 100x60 px of it take no press",
  };
  for (const char* fault : faults) EXPECT_EQ(LinesWith(out, fault).size(), 1u) << fault << "\n" << out;
  EXPECT_EQ(LinesWith(out, "[ERROR]").size(), std::size(faults)) << out;
}

TEST(GameSceneTest, EscapeGoesBackAndPausesAndMutingIsKeptAcrossRuns) {
  TempDir dir;
  // Both runs below use this folder, which is how the mute choice reaches the second one.
  const std::string data = (dir.Path() / "data").string();
  const std::string trace = (dir.Path() / "trace.jsonl").string();
  // Each Escape meets a different state: open tutorial, map, confirmation, running level, paused
  // level. Closing a screen means it must be opened again before going deeper, hence the repeated
  // clicks on Episode1 and Map1/1. The last key comes at frame 320 of 380, leaving 60 frames for
  // the pause panel to hide.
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
    // A raw piece of a trace line, matched exactly, so key order and the lack of spaces matter.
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
    // One matching event inside the window is enough; the same event at other frames does no harm.
    bool found = false;
    for (const std::string& line : LinesWith(t, c.event)) {
      // Reads the number after the line's first colon, so the frame must be the first field: from
      // {"frame":130,... stoi stops at the comma and gives 130.
      const int frame = std::stoi(line.substr(line.find(':') + 1));
      // Both ends count: for the confirmation's 130 to 160, frame 160 passes and 161 does not.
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
  // M flips the setting, so a value of 0 after one press shows that this run began muted; from
  // unmuted it would have recorded 1, as the first run did at frame 300.
  EXPECT_EQ(LinesWith(ReadAll(trace), R"("key":"Audio.Muted","value":0)").size(), 1u) << ReadAll(trace);
}
}  // namespace
