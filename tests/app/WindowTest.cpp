// The real program in a window on a virtual X display, played with real X input events
// from the start screen to a won level and its replay, and the screenshot it writes read back;
// the window's icon and its exit status. Started from / (it finds its content anyway). Skipped when
// Xvfb or xdotool is missing.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "game/physics/SlingShot.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIElement.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;
const std::string Scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";

bool OnPath(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " > /dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where things are on a 1280x720 screen: the same scene loaded headless in this process.
struct Layout {
  Vec2 episode, level1, play, bird, pulled, replay, saveReplay;
};
Layout Measure(const fs::path& data) {
  LogCapture quiet;
  AppOptions o;
  o.headless = true;
  o.scene = Scene;
  o.level = 1;
  o.dataDir = data.string();
  GameApp app(o);
  std::string error;
  EXPECT_TRUE(app.Start(error)) << error;
  Host& host = app.GetHost();
  auto centre = [&](const char* path) {
    SceneObject* obj = host.FindAny(path);
    return obj ? obj->GetComponent<UIElement>()->ScreenRect().Center() : Vec2{};
  };
  Layout l{centre("Canvas/StartView/Episode1"), centre("Canvas/Map1/1"), centre("Canvas/Confirm/Play"), {}, {},
           centre("Canvas/GameOver/Win/Replay"), centre("Canvas/GameOver/Win/SaveReplay")};
  for (int i = 0; i < 5; ++i) host.RunFrame(1.0 / 60);
  const Camera* cam = Camera::Main();
  const SlingShot* sling = SlingShot::Instance();
  const SceneObject* waitAt = sling->BirdWaitPosition.Get();
  const Vec3 wait = waitAt ? waitAt->Position() : sling->Owner().Position();
  l.bird = cam->WorldToScreenPoint(wait).XY();
  l.pulled = cam->WorldToScreenPoint(wait + Vec3{-1.1f, 0, 0}).XY();
  return l;
}

class WindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (_game > 0) kill(_game, SIGKILL), ChildProcess::Wait(_game);
    if (_xvfb > 0) kill(_xvfb, SIGTERM), ChildProcess::Wait(_xvfb);
    unsetenv("DISPLAY");
  }
  bool StartDisplay() {
    // Xvfb picks a free display itself and writes its number to the pipe: a number chosen
    // here could be one another run's server (or a stale socket) already holds.
    int fds[2];
    if (pipe(fds) != 0) return false;
    ChildProcess x;
    x.program = "/usr/bin/Xvfb";
    x.args = {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24", "-nolisten", "tcp"};
    x.outputFile = (dir.Path() / "xvfb.log").string();
    _xvfb = x.Start();
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    _display = ":" + number;
    setenv("DISPLAY", _display.c_str(), 1);
    return true;
  }
  void X(const std::string& args) {
    const std::string cmd = "DISPLAY=" + _display + " xdotool " + args + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void Click(Vec2 p) {
    MoveTo(p);
    std::this_thread::sleep_for(100ms);
    X("click 1");
  }
  // Waits until the trace holds `needle` `count` times, for up to `seconds` of real time.
  bool AwaitCount(const std::string& needle, size_t count, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      const std::string text = ReadAll(dir.Path() / "trace.jsonl");
      size_t n = 0;
      for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
      if (n >= count) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  bool Await(const std::string& needle, int seconds) { return AwaitCount(needle, 1, seconds); }
  // Starts the game with `folder` as its current folder: it finds its pictures and sounds
  // wherever a player starts it from.
  static pid_t StartFrom(const fs::path& folder, const ChildProcess& game) {
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    const pid_t pid = game.Start();
    fs::current_path(here);
    return pid;
  }
  // What `command` prints, on this test's display.
  std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + _display + " " + command + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  void MoveTo(Vec2 p) { X("mousemove " + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y))); }
  void Drag(Vec2 from, Vec2 to) {
    MoveTo(from);
    std::this_thread::sleep_for(100ms);
    X("mousedown 1");
    for (int step = 1; step <= 10; ++step) {
      MoveTo(from + (to - from) * (step / 10.0f));
      std::this_thread::sleep_for(30ms);
    }
    X("mouseup 1");
  }

  TempDir dir;
  std::string _display;
  pid_t _xvfb = -1;
  pid_t _game = -1;
};

TEST_F(WindowTest, TheMouseWinsALevelFromTheStartScreenReplaysItAndTheWindowWritesScreenshots) {
  if (!fs::exists("/usr/bin/Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
  const Layout at = Measure(dir.Path() / "measure");
  ASSERT_TRUE(StartDisplay()) << ReadAll(dir.Path() / "xvfb.log");

  ChildProcess game;
  game.program = SLINGSHOT_PROGRAM;
  game.args = {"--scene", Scene, "--data-dir", (dir.Path() / "data").string(), "--trace",
               (dir.Path() / "trace.jsonl").string(), "--screenshot-every", "30", (dir.Path() / "shots").string()};
  game.outputFile = (dir.Path() / "game.log").string();
  _game = StartFrom("/", game);
  X("search --sync --onlyvisible --name slingshot");
  ASSERT_TRUE(Await("\"path\":\"Canvas/StartView\",\"active\":true", 10)) << ReadAll(dir.Path() / "game.log");

  Click(at.episode);
  ASSERT_TRUE(Await("\"path\":\"Canvas/Map1\",\"active\":true", 10));
  Click(at.level1);
  ASSERT_TRUE(Await("\"path\":\"Canvas/Confirm\",\"active\":true", 10));
  std::this_thread::sleep_for(500ms);  // the panel fades in
  Click(at.play);
  ASSERT_TRUE(Await("\"path\":\"Canvas/GameView\",\"active\":true", 10));
  Click({640, 600});  // a tap brings the first bird up
  // Pull each bird back by hand and let go, until the level is won. A real frame loop
  // samples the hand at its own moments, so one throw may fall short of the pig.
  bool won = false;
  for (int bird = 1; bird <= 3 && !won; ++bird) {
    ASSERT_TRUE(AwaitCount("\"state\":\"Playing\"", bird, 40)) << ReadAll(dir.Path() / "trace.jsonl");
    // On a loaded machine the loop may not see a quick drag as a pull, and the bird still
    // waits: the throw's sound says whether it went, else the bird is dragged again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::this_thread::sleep_for(300ms);
      Drag(at.bird, at.pulled);
      if (AwaitCount("\"clip\":\"sounds/shot.wav\"", bird, 3)) break;
    }
    won = Await("\"result\":\"won\"", 25);
  }
  EXPECT_TRUE(won) << ReadAll(dir.Path() / "trace.jsonl");
  // REPLAY shows the last throw in the same window; Escape stops it and the win screen is
  // back, where SAVE REPLAY saves it.
  const std::string winShown = "\"path\":\"Canvas/GameOver/Win\",\"active\":true";
  ASSERT_TRUE(Await(winShown, 10));
  // A loaded machine may still be fading the panel in when the first click comes: click again.
  auto press = [&](Vec2 button, const std::string& answer) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::this_thread::sleep_for(300ms);
      Click(button);
      if (Await(answer, 5)) return true;
    }
    return false;
  };
  EXPECT_TRUE(press(at.replay, "REPLAY: showing the last throw of level 1")) << ReadAll(dir.Path() / "game.log");
  std::this_thread::sleep_for(1s);
  X("key Escape");
  EXPECT_TRUE(AwaitCount(winShown, 2, 30)) << ReadAll(dir.Path() / "trace.jsonl");
  EXPECT_TRUE(press(at.saveReplay, "REPLAY: the last throw of level 1 is saved in")) << ReadAll(dir.Path() / "game.log");
  EXPECT_TRUE(fs::exists(dir.Path() / "data" / "replays" / "level-001-1.json"));
  X("key Escape");

  // The screenshots are the window's frames: full size, and not one flat colour.
  kill(_game, SIGTERM);
  ChildProcess::Wait(_game);
  _game = -1;
  std::vector<std::string> shots;
  for (const auto& e : fs::directory_iterator(dir.Path() / "shots")) shots.push_back(e.path().string());
  std::sort(shots.begin(), shots.end());
  // A series: how long it is depends on the machine, as the window keeps to real time (a
  // two-core machine running the suite draws a frame in several of the target's).
  ASSERT_GE(shots.size(), 3u);
  // The last file may have been cut short by the kill; the one before it is whole.
  const std::string png = ReadAll(shots[shots.size() - 2]);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
           (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  EXPECT_EQ(be32(16), 1280u);
  EXPECT_EQ(be32(20), 720u);
  // A picture, not an empty frame: the richest whole shot (a frame caught in a fade to the
  // dark backdrop packs small).
  size_t richest = 0;
  for (size_t i = 0; i + 1 < shots.size(); ++i) richest = std::max<size_t>(richest, fs::file_size(shots[i]));
  EXPECT_GT(richest, 20000u);
}

// The window carries the game's icon for the desktop to show, and a windowed run that wrote
// error lines ends with status 1, as a headless one does; a clean one with 0.
TEST_F(WindowTest, TheWindowHasTheGamesIconAndItsStatusCountsErrorLines) {
  if (!fs::exists("/usr/bin/Xvfb") || !OnPath("xdotool") || !OnPath("xprop")) GTEST_SKIP() << "needs Xvfb, xdotool and xprop";
  ASSERT_TRUE(StartDisplay()) << ReadAll(dir.Path() / "xvfb.log");
  ChildProcess game;
  game.program = SLINGSHOT_PROGRAM;
  // A services configuration that is not there: one error line, and the game plays offline.
  game.args = {"--scene", Scene, "--data-dir", (dir.Path() / "data").string(), "--config",
               (dir.Path() / "missing.json").string()};
  game.outputFile = (dir.Path() / "game.log").string();
  _game = StartFrom("/", game);
  X("search --sync --onlyvisible --name slingshot");
  const std::string window = Output("xdotool search --onlyvisible --name slingshot");
  ASSERT_FALSE(window.empty());
  const std::string icon = Output("xprop -id " + window.substr(0, window.find('\n')) + " _NET_WM_ICON");
  EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon.substr(0, 200);
  // A close from the desktop (SDL turns SIGTERM into one) ends the run as the player's would.
  kill(_game, SIGTERM);
  EXPECT_EQ(ChildProcess::Wait(_game), 1) << ReadAll(dir.Path() / "game.log");
  _game = -1;
  // The error line itself, and none of a headless run's summary for the player closing it.
  const std::string log = ReadAll(dir.Path() / "game.log");
  EXPECT_NE(log.find("[ERROR] SERVICES: "), std::string::npos) << log;
  EXPECT_EQ(log.find("slingshot: "), std::string::npos) << log;

  game.args = {"--scene", Scene, "--data-dir", (dir.Path() / "data").string(), "--frames", "30"};
  _game = StartFrom("/", game);
  EXPECT_EQ(ChildProcess::Wait(_game), 0) << ReadAll(dir.Path() / "game.log");
  _game = -1;
}

// The game's own scene, as a player starts it: the first start in a window tells of the
// flashing effects and crude jokes once; a second start on the same data, and any headless
// run, goes straight to the start screen. The window carries the desktop entry's name.
TEST_F(WindowTest, TheFirstStartInAWindowShowsTheNoticeOnceUnderTheDesktopEntrysName) {
  if (!fs::exists("/usr/bin/Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
  const std::string entry = ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "dist" / "slingshot.desktop");
  const size_t at = entry.find("\nName=");
  ASSERT_NE(at, std::string::npos);
  const std::string name = entry.substr(at + 6, entry.find('\n', at + 1) - at - 6);
  const std::string game = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
  const std::string notice = "\"path\":\"Canvas/Notice\",\"active\":true";
  const std::string started = "\"path\":\"Canvas/StartView\",\"active\":true";

  // Headless first, on the same data: no notice, and nothing kept that would stop the
  // window's run from showing it.
  ChildProcess headless;
  headless.program = SLINGSHOT_PROGRAM;
  headless.args = {"--headless", "--scene", game, "--data-dir", (dir.Path() / "data").string(), "--frames", "60",
                   "--trace", (dir.Path() / "trace.jsonl").string()};
  headless.outputFile = (dir.Path() / "headless.log").string();
  ASSERT_EQ(headless.Run(), 0) << ReadAll(dir.Path() / "headless.log");
  EXPECT_EQ(ReadAll(dir.Path() / "trace.jsonl").find(notice), std::string::npos);

  ASSERT_TRUE(StartDisplay()) << ReadAll(dir.Path() / "xvfb.log");
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    fs::remove(dir.Path() / "trace.jsonl");
    ChildProcess window;
    window.program = SLINGSHOT_PROGRAM;
    window.args = {"--scene", game, "--data-dir", (dir.Path() / "data").string(), "--trace", (dir.Path() / "trace.jsonl").string()};
    // The second run well past the frame the notice comes in, and to its end.
    if (run == 2) window.args.insert(window.args.end(), {"--frames", "60"});
    window.outputFile = (dir.Path() / "game.log").string();
    _game = StartFrom("/", window);
    if (run == 1) {
      EXPECT_TRUE(Await(notice, 30)) << ReadAll(dir.Path() / "trace.jsonl");
      const std::string title = Output("xdotool search --sync --onlyvisible --class slingshot getwindowname");
      EXPECT_EQ(title, name + "\n");
      kill(_game, SIGTERM);
      ChildProcess::Wait(_game);
    } else {
      EXPECT_EQ(ChildProcess::Wait(_game), 0) << ReadAll(dir.Path() / "game.log");
      const std::string trace = ReadAll(dir.Path() / "trace.jsonl");
      EXPECT_NE(trace.find(started), std::string::npos);
      EXPECT_EQ(trace.find(notice), std::string::npos) << trace;
    }
    _game = -1;
  }
}

}  // namespace
