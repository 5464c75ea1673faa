// The game played without a pointer, through the real program on the game scene: level 1 won
// from the start screen with gamepad events alone, and the screens walked with the keys alone.
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramTest.h"

namespace {
const std::string GameScene = "content/scenes/game.json";

// The frame of a trace line.
int FrameOf(const std::string& line) { return std::stoi(line.substr(line.find(':') + 1)); }

// The first frame at or after `from` (and before `to`) with a line holding `event`; -1 if none.
int FirstAt(const std::string& trace, const std::string& event, int from, int to) {
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.find(event) == std::string::npos) continue;
    const int frame = FrameOf(line);
    if (frame >= from && frame < to) return frame;
  }
  return -1;
}

class PadAndKeysTest : public ProgramTest {
 protected:
  // Runs `script` on the game scene for `frames`; the trace is returned.
  std::string Play(const std::string& script, int frames) {
    const int code = Run({"--headless", "--scene", GameScene, "--data-dir", In("data"), "--input", dir.Write("s.jsonl", script),
                          "--trace", In("trace.jsonl"), "--frames", std::to_string(frames)},
                         "run");
    EXPECT_EQ(code, 0) << Log("run");
    return ReadAll(In("trace.jsonl"));
  }
};

// The d-pad and A through the start screen, the map and the confirmation; A starts the play;
// the stick pulls back and down (at full tilt: the maximum pull), A held and let go throws.
const std::string PadWin = R"({"frame":2,"pad":"added"}
{"frame":5,"pad":"press","button":"dpdown"}
{"frame":8,"pad":"press","button":"dpdown"}
{"frame":11,"pad":"press","button":"a"}
{"frame":60,"pad":"press","button":"dpright"}
{"frame":63,"pad":"press","button":"a"}
{"frame":100,"pad":"press","button":"a"}
{"frame":160,"pad":"press","button":"a"}
{"frame":300,"pad":"axis","axis":"leftx","value":-1}
{"frame":300,"pad":"axis","axis":"lefty","value":0.4}
{"frame":302,"pad":"down","button":"a"}
{"frame":310,"pad":"up","button":"a"}
{"frame":312,"pad":"axis","axis":"leftx","value":0}
{"frame":312,"pad":"axis","axis":"lefty","value":0}
)";

TEST_F(PadAndKeysTest, LevelOneIsWonFromTheStartScreenWithTheGamepadAlone) {
  const std::string& script = PadWin;
  ASSERT_EQ(Count(script, "\"pointer\"") + Count(script, "\"click\"") + Count(script, "\"pull\"") + Count(script, "\"tap\""), 0u);
  const std::string t = Play(script, 1000);
  struct Case {
    const char* event;
    const char* what;
  };
  const Case cases[] = {
      {R"("type":"focus","path":"Canvas/StartView/Episode1")", "the d-pad reaches the first episode"},
      {R"("path":"Canvas/Map1","active":true)", "A opens its map"},
      {R"("type":"focus","path":"Canvas/Map1/1")", "the d-pad reaches level 1"},
      {R"("path":"Canvas/Confirm","active":true)", "A asks to play it"},
      {R"("machine":"game","state":"Start")", "A plays it"},
      {R"("machine":"game","state":"BirdMovingToSlingshot")", "A starts the play"},
      {R"("machine":"slingshot","state":"UserPulling")", "the stick pulls"},
      {R"("machine":"slingshot","state":"BirdFlying")", "A's release throws"},
      {R"("type":"level","level":1,"result":"won")", "the level is won"},
  };
  int after = 0;
  for (const Case& c : cases) {
    const int at = FirstAt(t, c.event, after, 1 << 30);
    EXPECT_GE(at, 0) << c.what << "\n" << t;
    if (at >= 0) after = at;
  }
  // One throw did it: the stick tilted fully pulls as far as the slingshot goes.
  EXPECT_EQ(Count(t, R"("state":"BirdFlying")"), 1u) << t;
  EXPECT_EQ(Count(t, R"("level":"error")"), 0u) << t;
}

// The pad was plugged in on the start screen, before the level began: its replay starts with
// it, so the throw the pad made is made again.
TEST_F(PadAndKeysTest, AReplayOfThePadsWinPlaysTheSameWin) {
  // Saved before the advert that follows a result a second later comes over it.
  const std::string t = Play(PadWin + R"({"frame":920,"click":"Canvas/GameOver/Win/SaveReplay"}
)",
                             930);
  ASSERT_EQ(Count(t, R"("result":"won")"), 1u) << t;
  const std::string replay = In("data/replays/level-001-1.json");
  ASSERT_EQ(Run({"--headless", "--scene", GameScene, "--replay", replay, "--trace", In("replay.jsonl"), "--data-dir", In("other")},
                "replay"),
            0)
      << Log("replay");
  const std::string again = ReadAll(In("replay.jsonl"));
  EXPECT_EQ(Count(again, R"("type":"level","level":1,"result":"won")"), 1u) << again;
  EXPECT_EQ(Count(again, R"("state":"BirdFlying")"), 1u) << again;
  EXPECT_NE(ReadAll(replay).find(R"("device","padAdded")"), std::string::npos);
}

// One step of a walk: keys pressed in turn, then a trace event that must follow before the
// next step.
struct Step {
  const char* keys;  // key names of the input script, space apart
  const char* expect;
};

// The walk with the keys alone: the start screen, the tutorial, the settings (a slider moved
// and a choice made), a map, a level's confirmation, the level and its pause panel. A screen more is one line more (the keys that open it and the
// view that shows), and one for the Escape that closes it.
const Step KeyWalk[] = {
    {"tab down", R"("type":"focus","path":"Canvas/StartView/Episode1")"},
    {"down", R"("type":"focus","path":"Canvas/StartView/Tutorial")"},
    {"enter", R"("path":"Canvas/Tutorial","active":true)"},
    {"escape", R"("type":"focus","path":"Canvas/StartView/Tutorial")"},
    {"up left", R"("type":"focus","path":"Canvas/StartView/Episode1")"},
    {"enter", R"("path":"Canvas/Map1","active":true)"},
    {"escape", R"("type":"focus","path":"Canvas/StartView/Episode1")"},
    {"up left", R"("type":"focus","path":"Canvas/StartView/Settings")"},
    {"enter", R"("path":"Canvas/Settings","active":true)"},
    {"left", R"("type":"settings","key":"Audio.MusicVolume","value":90)"},
    {"down down down enter", R"("type":"settings","key":"Meme.Captions","value":1)"},
    {"escape", R"("path":"Canvas/Settings","active":false)"},
    {"down", R"("type":"focus","path":"Canvas/StartView/Episode1")"},
    {"enter", R"("path":"Canvas/Map1","active":true)"},
    {"right down", R"("type":"focus","path":"Canvas/Map1/6")"},
    {"up enter", R"("path":"Canvas/Confirm","active":true)"},
    {"escape", R"("type":"focus","path":"Canvas/Map1/1")"},
    {"enter", R"("path":"Canvas/Confirm","active":true)"},
    {"enter", R"("machine":"game","state":"Start")"},
    {"enter", R"("machine":"game","state":"BirdMovingToSlingshot")"},
    {"escape", R"("path":"Canvas/PauseView","active":true)"},
    {"enter", R"("path":"Canvas/PauseView","active":false)"},
};
constexpr int StepFrames = 45;  // long enough for a screen's fade to end
constexpr int KeyFrames = 3;    // between the keys of one step

TEST_F(PadAndKeysTest, TheStartScreenAndAMapAreWalkedWithTheKeysAloneUpToALevel) {
  std::string script;
  int frame = 5;
  std::vector<int> starts;
  for (const Step& s : KeyWalk) {
    starts.push_back(frame);
    std::istringstream keys(s.keys);
    int at = frame;
    for (std::string key; keys >> key; at += KeyFrames)
      script += "{\"frame\":" + std::to_string(at) + ",\"key\":\"" + key + "\"}\n";
    frame += StepFrames;
  }
  starts.push_back(frame);
  const std::string t = Play(script, frame);
  for (size_t i = 0; i < std::size(KeyWalk); ++i)
    EXPECT_GE(FirstAt(t, KeyWalk[i].expect, starts[i], starts[i + 1]), 0)
        << "step " << i + 1 << " (" << KeyWalk[i].keys << "): no " << KeyWalk[i].expect << "\n" << t;
  EXPECT_EQ(Count(t, R"("level":"error")"), 0u) << t;
}
}  // namespace
