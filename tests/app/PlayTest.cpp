// The real program playing the test scene from a script: a level won from the start screen,
// a level lost, leaving from the pause panel, repeatable traces, and progress that survives a
// restart and a kill -9 right after the win is written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SettingsStore.h"
#include "tests/common/TestHost.h"

namespace {
const std::string Program = SLINGSHOT_PROGRAM;
const std::string Scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text, const std::string& needle = "") {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (needle.empty() || line.find(needle) != std::string::npos) out.push_back(line);
  return out;
}

// Starts the program; returns its pid. Output goes to `log`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    (void)out;
    dup2(fileno(stdout), STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(Program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class PlayTest : public ::testing::Test {
 protected:
  // Runs a script to its end; returns the exit status. The trace lands in `trace`.
  int Play(const std::string& script, int frames, const std::string& name = "run", std::vector<std::string> more = {}) {
    std::string input = dir.Write(name + ".jsonl", script);
    trace = (dir.Path() / (name + "-trace.jsonl")).string();
    std::vector<std::string> args = {"--headless", "--scene", Scene, "--data-dir", Data(), "--input", input, "--trace", trace,
                                     "--frames", std::to_string(frames)};
    args.insert(args.end(), more.begin(), more.end());
    return Wait(Spawn(args, (dir.Path() / (name + ".log")).string()));
  }
  std::string Data() const { return (dir.Path() / "data").string(); }
  int Stored(int level) {
    LogCapture quiet;
    char key[32];
    std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
    return SettingsStore((dir.Path() / "data" / "settings.db").string()).GetInt(key, 0);
  }

  TempDir dir;
  std::string trace;
};

// From the start screen into level 1, and the first bird thrown flat into the tower.
const std::string ToLevelOne =
    "{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n"
    "{\"frame\":6,\"click\":\"Canvas/Map1/1\"}\n"
    "{\"frame\":9,\"click\":\"Canvas/Confirm/Play\"}\n"
    "{\"frame\":12,\"tap\":true}\n";
const std::string FlatThrow = "{\"frame\":200,\"pull\":[-1.1,0]}\n{\"frame\":204,\"release\":true}\n";

TEST_F(PlayTest, AWinFromTheStartScreenStoresProgressAndUnlocksTheNextLevel) {
  ASSERT_EQ(Play(ToLevelOne + FlatThrow + "{\"frame\":720,\"click\":\"Canvas/GameOver/Win/Next\"}\n"
                                          "{\"frame\":724,\"click\":\"Canvas/Map1/2\"}\n",
                 760),
            0)
      << ReadAll((dir.Path() / "run.log").string());
  std::string text = ReadAll(trace);
  std::vector<std::string> states = Lines(text, "\"type\":\"state\"");
  std::vector<std::string> names;
  for (const auto& s : states) names.push_back(s.substr(s.rfind(':') + 2, s.size() - s.rfind(':') - 4));
  EXPECT_EQ(names, (std::vector<std::string>{"Start", "BirdMovingToSlingshot", "Playing", "UserPulling", "BirdFlying",
                                             "BirdMovingToSlingshot", "Won"}));
  EXPECT_EQ(Lines(text, "\"name\":\"gameOver\"").size(), 1u);
  EXPECT_EQ(Lines(text, "\"params\":{\"level\":1}").size(), 1u);
  EXPECT_EQ(Lines(text, "\"type\":\"level\",\"level\":1,\"result\":\"won\"").size(), 1u);
  EXPECT_EQ(Lines(text, "\"call\":\"ShowInterstitial\"").size(), 1u);
  EXPECT_EQ(Lines(text, "\"type\":\"log\",\"level\":\"error\"").size(), 0u) << text;
  EXPECT_EQ(Stored(1), 1);
  // Level 2's button now opens the confirmation: it was enabled when the map came back.
  std::vector<std::string> confirm = Lines(text, "\"path\":\"Canvas/Confirm\",\"active\":true");
  EXPECT_EQ(confirm.size(), 2u);
  EXPECT_EQ(Lines(ReadAll((dir.Path() / "data" / "analytics.jsonl").string()), "\"gameOver\"").size(), 1u);
}

TEST_F(PlayTest, ALossStoresAndSendsNothing) {
  // Three lobs straight up: they land behind the slingshot.
  std::string script = ToLevelOne;
  for (int bird = 0; bird < 3; ++bird) {
    int at = 200 + bird * 1000;
    script += "{\"frame\":" + std::to_string(at) + ",\"pull\":[0.4,-1.4]}\n";
    script += "{\"frame\":" + std::to_string(at + 4) + ",\"release\":true}\n";
  }
  ASSERT_EQ(Play(script, 3300), 0) << ReadAll((dir.Path() / "run.log").string());
  std::string text = ReadAll(trace);
  EXPECT_EQ(Lines(text, "\"result\":\"lost\"").size(), 1u) << text;
  EXPECT_EQ(Lines(text, "\"name\":\"gameOver\"").size(), 0u);
  EXPECT_EQ(Lines(text, "\"type\":\"settings\"").size(), 0u);
  EXPECT_EQ(Lines(text, "\"call\":\"ShowInterstitial\"").size(), 1u);
  EXPECT_EQ(Stored(1), 0);
}

TEST_F(PlayTest, LeavingFromThePausePanelClearsThePauseAndAsksForNoAdvert) {
  ASSERT_EQ(Play(ToLevelOne + "{\"frame\":150,\"click\":\"Canvas/GameView/PauseBtn\"}\n"
                              "{\"frame\":160,\"click\":\"Canvas/PauseView/Leave\"}\n"
                              "{\"frame\":170,\"click\":\"Canvas/Map1/1\"}\n"
                              "{\"frame\":175,\"click\":\"Canvas/Confirm/Play\"}\n"
                              "{\"frame\":180,\"tap\":true}\n"
                              "{\"frame\":300,\"pull\":[-1.1,0]}\n{\"frame\":304,\"release\":true}\n",
                 900),
            0)
      << ReadAll((dir.Path() / "run.log").string());
  std::string text = ReadAll(trace);
  EXPECT_EQ(Lines(text, "\"path\":\"Canvas/PauseView\",\"active\":true").size(), 1u);
  EXPECT_EQ(Lines(text, "\"path\":\"Canvas/Map1\",\"active\":true").size(), 2u) << "back on the map after leaving";
  // The level played again unpaused: the pull after the second start threw the bird.
  EXPECT_EQ(Lines(text, "\"result\":\"won\"").size(), 1u) << text;
  EXPECT_EQ(Lines(text, "\"call\":\"ShowInterstitial\"").size(), 1u) << "only the win asked for an advert";
}

TEST_F(PlayTest, TheSameRunGivesTheSameTraceByteForByte) {
  ASSERT_EQ(Play(ToLevelOne + FlatThrow, 720, "first"), 0);
  std::string first = ReadAll(trace);
  EXPECT_FALSE(first.empty());
  // Again with the 2D world on one, two and four threads (the first run had the default).
  for (const char* threads : {"1", "2", "4"}) {
    std::filesystem::remove_all(Data());
    ASSERT_EQ(Play(ToLevelOne + FlatThrow, 720, std::string("again") + threads, {"--physics-threads", threads}), 0)
        << threads;
    EXPECT_EQ(first, ReadAll(trace)) << "threads: " << threads;
  }
}

TEST_F(PlayTest, AWinSurvivesAKillRightAfterItIsWritten) {
  std::string input = dir.Write("win.jsonl", ToLevelOne + FlatThrow);
  trace = (dir.Path() / "kill-trace.jsonl").string();
  // Far more frames than the win needs: the process is killed, not finished.
  pid_t pid = Spawn({"--headless", "--scene", Scene, "--data-dir", Data(), "--input", input, "--trace", trace,
                     "--frames", "100000"},
                    (dir.Path() / "kill.log").string());
  bool written = false;
  for (int i = 0; i < 20000 && !written; ++i) {
    written = ReadAll(trace).find("\"type\":\"settings\"") != std::string::npos;
    if (!written) std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  kill(pid, SIGKILL);
  EXPECT_EQ(Wait(pid), -SIGKILL);
  ASSERT_TRUE(written) << ReadAll((dir.Path() / "kill.log").string());
  EXPECT_EQ(Stored(1), 1) << "the win was on disk before the trace said so";

  // And the restarted program sees it: level 2 opens.
  ASSERT_EQ(Play("{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n{\"frame\":6,\"click\":\"Canvas/Map1/2\"}\n",
                 20, "restart"),
            0);
  EXPECT_EQ(Lines(ReadAll(trace), "\"path\":\"Canvas/Confirm\",\"active\":true").size(), 1u);
}

TEST_F(PlayTest, ALockedLevelDoesNotOpen) {
  ASSERT_EQ(Play("{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n{\"frame\":6,\"click\":\"Canvas/Map1/3\"}\n",
                 20),
            0);
  EXPECT_EQ(Lines(ReadAll(trace), "\"path\":\"Canvas/Confirm\"").size(), 0u);
}

// The game's own scene: level 1 won with one flat throw, the advert a second later, and once
// it has closed the win screen is there again, and its Next goes straight into level 2.
TEST_F(PlayTest, TheGamesWinScreenOutlastsTheAdvertAndNextOpensTheLevelAfter) {
  const std::string game = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
  ASSERT_EQ(Play("{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-4.001,-1.072]}\n"
                 "{\"frame\":176,\"release\":true}\n{\"frame\":1000,\"click\":\"Canvas/GameOver/Win/Panel/Next\"}\n",
                 1060, "game",
                 {"--scene", game, "--level", "1", "--config", std::string(SLINGSHOT_SOURCE_DIR) + "/tests/common/adverts.json"}),
            0)
      << ReadAll((dir.Path() / "game.log").string());
  const std::string text = ReadAll(trace);
  const std::vector<std::string> views = Lines(text, "\"type\":\"active\"");
  auto at = [&](const std::string& what) {
    for (size_t i = 0; i < views.size(); ++i)
      if (views[i].find(what) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  const int won = at("\"path\":\"Canvas/GameOver/Win\",\"active\":true");
  const int advert = at("\"path\":\"HouseAdvert/Panel\",\"active\":true");
  const int closed = at("\"path\":\"HouseAdvert/Panel\",\"active\":false");
  const int left = at("\"path\":\"Canvas/GameOver/Win\",\"active\":false");
  ASSERT_GE(won, 0) << text;
  EXPECT_LT(won, advert);
  EXPECT_LT(advert, closed);
  EXPECT_LT(closed, left) << "the win screen stays under the advert until Next is clicked";
  EXPECT_EQ(Lines(text, "\"state\":\"Start\"").size(), 2u) << "level 2 began";
  EXPECT_EQ(Lines(text, "\"path\":\"Canvas/GameView\",\"active\":true").size(), 2u);
  EXPECT_EQ(Lines(text, "\"type\":\"log\",\"level\":\"error\"").size(), 0u);
  EXPECT_GE(Stored(1), 1);
  EXPECT_LE(Stored(1), 3);
}
}  // namespace
