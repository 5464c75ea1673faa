// The settings screen through the real program on the game's scene: opened from the start
// screen and the pause panel by clicks, a slider dragged, the choices kept across a restart;
// captions off, clean or all and reduce flashing as they show on level 25, whose first throw
// destroys a whole structure; QUIT ending the run with status 0.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/meme/MlgTexts.h"
#include "platform/storage/SettingsStore.h"
#include "tests/app/ProgramTest.h"

namespace {
const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";

std::string Click(int frame, const std::string& path) {
  return "{\"frame\":" + std::to_string(frame) + ",\"click\":\"" + path + "\"}\n";
}
std::string Pointer(int frame, const char* action, int x, int y) {
  return "{\"frame\":" + std::to_string(frame) + ",\"pointer\":\"" + action + "\",\"x\":" + std::to_string(x) +
         ",\"y\":" + std::to_string(y) + "}\n";
}
std::string Key(int frame, const char* key) {
  return "{\"frame\":" + std::to_string(frame) + ",\"key\":\"" + key + "\"}\n";
}

std::vector<nlohmann::json> Events(const std::string& trace, const std::string& type) {
  std::vector<nlohmann::json> out;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    nlohmann::json e = nlohmann::json::parse(line);
    if (e["type"] == type) out.push_back(std::move(e));
  }
  return out;
}

// The settings panel at 1280x720: centred, its sliders 380 wide, their centres at x 740.
constexpr int SliderLeft = 740 - 190, SliderWidth = 380;
constexpr int MusicY = 360 - 150, EffectsY = 360 - 85;
int SliderX(double value) { return SliderLeft + static_cast<int>(value * SliderWidth); }

const char* const Start = "Canvas/StartView/";
const char* const Panel = "Canvas/Settings/Panel/";

class SettingsTest : public ProgramTest {
 protected:
  // Runs the game headless on the data folder `data` with `script`; the trace is `name`.jsonl.
  int Play(const std::string& name, const std::string& script, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--scene", GameScene, "--data-dir", In("data"), "--frames", "2400",
                                     "--input", dir.Write(name + "-script.jsonl", script), "--trace", In(name + ".jsonl")};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args, name);
  }
  std::string Trace(const std::string& name) { return ReadAll(In(name + ".jsonl")); }
  int Stored(const char* key) {
    SettingsStore store(In("data/settings.db"));
    return store.GetInt(key, -1);
  }
};

TEST_F(SettingsTest, ChosenFromTheStartScreenAndThePausePanelKeptAcrossARestartAndQuitEndsTheRun) {
  std::string s = Click(5, std::string(Start) + "Settings");
  // Pressed at the middle of each track, dragged to a quarter and to six tenths.
  s += Pointer(50, "down", SliderX(0.5), MusicY) + Pointer(52, "move", SliderX(0.25), MusicY) +
       Pointer(54, "up", SliderX(0.25), MusicY);
  s += Pointer(60, "down", SliderX(0.5), EffectsY) + Pointer(62, "move", SliderX(0.6), EffectsY) +
       Pointer(64, "up", SliderX(0.6), EffectsY);
  s += Click(70, std::string(Panel) + "Captions") + Click(75, std::string(Panel) + "Flashing") +
       Click(80, std::string(Panel) + "Back");
  // Into level 1, and the settings again from its pause panel, where Escape closes them and
  // leaves the panel open.
  s += Click(120, std::string(Start) + "Episode1") + Click(180, "Canvas/Map1/1") + Click(240, "Canvas/Confirm/Panel/Play");
  s += Click(420, "Canvas/GameView/PauseBtn") + Click(470, "Canvas/PauseView/Panel/Settings") +
       Click(520, std::string(Panel) + "Captions") + Key(530, "escape");
  s += Click(580, "Canvas/PauseView/Panel/Leave") + Click(650, "Canvas/MapReturn") + Click(720, std::string(Start) + "Quit");
  ASSERT_EQ(Play("choose", s), 0) << Log("choose");
  // QUIT ended the run in the frame it was clicked, long before --frames.
  EXPECT_NE(Log("choose").find("ran 721 frames"), std::string::npos) << Log("choose");

  const std::string trace = Trace("choose");
  EXPECT_EQ(Count(trace, "\"path\":\"Canvas/Settings\",\"active\":true"), 2u);
  std::vector<std::string> written;
  for (const nlohmann::json& e : Events(trace, "settings"))
    if (const std::string key = e["key"]; key.rfind("Audio.", 0) == 0 || key.rfind("Meme.", 0) == 0)
      written.push_back(std::string(e["key"]) + "=" + std::to_string(int(e["value"])));
  EXPECT_EQ(written, (std::vector<std::string>{"Audio.MusicVolume=25", "Audio.EffectsVolume=60", "Meme.Captions=1",
                                                "Meme.ReduceFlashing=1", "Meme.Captions=2"}));
  // Escape closed the settings over the pause panel, which stayed until MAP was clicked.
  const size_t closed = trace.find("\"path\":\"Canvas/Settings\",\"active\":false", trace.find("\"Meme.Captions\",\"value\":2"));
  ASSERT_NE(closed, std::string::npos);
  EXPECT_EQ(trace.find("\"path\":\"Canvas/PauseView\",\"active\":false", trace.find("\"Meme.Captions\",\"value\":2")),
            trace.find("\"path\":\"Canvas/PauseView\",\"active\":false", closed));

  // Started again on the same folder: the choices are there, and the sliders show them.
  const std::string again = Click(5, std::string(Start) + "Settings") + Pointer(50, "down", SliderX(0.9), EffectsY) +
                            Pointer(51, "up", SliderX(0.9), EffectsY) + Click(60, std::string(Start) + "Quit");
  EXPECT_EQ(Stored("Audio.MusicVolume"), 25);
  EXPECT_EQ(Stored("Audio.EffectsVolume"), 60);
  EXPECT_EQ(Stored("Meme.Captions"), 2);
  EXPECT_EQ(Stored("Meme.ReduceFlashing"), 1);
  ASSERT_EQ(Play("again", again), 0) << Log("again");
  EXPECT_EQ(Stored("Audio.EffectsVolume"), 90);
  EXPECT_EQ(Stored("Audio.MusicVolume"), 25);
}

// One caption on screen from its event for the caption display's 1.75 s.
constexpr double CaptionSeconds = 1.75;

size_t MostCaptionsAtOnce(const std::vector<nlohmann::json>& captions) {
  size_t most = 0;
  for (const nlohmann::json& c : captions) {
    const double t = c["t"];
    size_t on = 0;
    for (const nlohmann::json& d : captions) on += double(d["t"]) <= t && t < double(d["t"]) + CaptionSeconds;
    most = std::max(most, on);
  }
  return most;
}

struct EffectChange {
  double t;
  std::string path;
  bool on;
};

TEST_F(SettingsTest, CaptionsAndFlashingOnALevelThatCollapsesAtOnceFollowTheSettings) {
  const std::vector<std::string> clean = [] {
    std::vector<std::string> all = MlgTexts::DefaultCleanDestroyTarget();
    for (const std::string& t : MlgTexts::DefaultCleanStartGame()) all.push_back(t);
    return all;
  }();
  struct Case {
    const char* name;
    int captionClicks;  // from all: one click is clean, two are off
    bool reduceFlashing;
  };
  for (const Case& c : {Case{"all", 0, false}, Case{"clean", 1, false}, Case{"off", 2, true}, Case{"calm", 0, true}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(In("data"));
    std::string choose = Click(5, std::string(Start) + "Settings");
    for (int i = 0; i < c.captionClicks; ++i) choose += Click(50 + 10 * i, std::string(Panel) + "Captions");
    if (c.reduceFlashing) choose += Click(80, std::string(Panel) + "Flashing");
    choose += Click(90, std::string(Start) + "Quit");
    ASSERT_EQ(Play(std::string(c.name) + "-choose", choose), 0) << Log(std::string(c.name) + "-choose");
    // The bomb that brings the boss's fortress, level 25, down.
    const std::string name = std::string(c.name) + "-play";
    ASSERT_EQ(Play(name, "{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-3.754,-1.751]}\n{\"frame\":174,\"release\":true}\n",
                   {"--level", "25", "--seed", "1", "--frames", "1200"}),
              0)
        << Log(name);
    const std::string trace = Trace(name);

    const std::vector<nlohmann::json> captions = Events(trace, "caption");
    std::vector<std::string> crude;
    for (const nlohmann::json& e : captions)
      if (std::find(clean.begin(), clean.end(), e["text"]) == clean.end()) crude.push_back(e["text"]);
    switch (c.captionClicks) {
      case 0:
        // The meme theme as it is: the collapse crowds the screen, crude lines among them.
        EXPECT_GT(MostCaptionsAtOnce(captions), 3u);
        EXPECT_FALSE(crude.empty());
        break;
      case 1:
        EXPECT_GE(captions.size(), 3u);
        EXPECT_LE(MostCaptionsAtOnce(captions), 3u);
        EXPECT_TRUE(crude.empty()) << crude.front();
        break;
      default: EXPECT_TRUE(captions.empty()) << captions.front().dump(); break;
    }

    // The full-screen effects as they come and go.
    std::vector<EffectChange> changes;
    for (const nlohmann::json& e : Events(trace, "active"))
      if (std::string(e["path"]).rfind("Canvas/Effects/Fx", 0) == 0) changes.push_back({e["t"], e["path"], e["active"]});
    ASSERT_FALSE(changes.empty());
    // At most three changes of picture in any second (a flash is two), never two effects
    // on at once, and a clear second at least between one effect and the next.
    size_t mostInASecond = 0, mostOn = 0, on = 0;
    double shortestGap = 1e9, lastOff = -1e9;
    for (const EffectChange& e : changes) {
      size_t inSecond = 0;
      for (const EffectChange& f : changes) inSecond += f.t >= e.t && f.t < e.t + 1.0;
      mostInASecond = std::max(mostInASecond, inSecond);
      if (e.on) {
        shortestGap = std::min(shortestGap, e.t - lastOff);
        mostOn = std::max(mostOn, ++on);
      } else {
        --on;
        lastOff = e.t;
      }
    }
    if (c.reduceFlashing) {
      EXPECT_LE(mostInASecond, 3u);
      EXPECT_EQ(mostOn, 1u);
      EXPECT_GE(shortestGap, 1.0);
    } else {
      // Unchanged: this collapse lays one effect over another.
      EXPECT_GT(mostOn, 1u);
    }
  }
}

}  // namespace
