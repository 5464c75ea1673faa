// Progress through crashes and bad storage, with the real program: kill -9 at random moments
// of runs that win every level loses no stored win and leaves a sound store; a data folder
// that cannot be made, a full disk and a corrupt store each give one error line and a game
// that still plays, and a corrupt file is kept aside untouched.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SettingsStore.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
const std::string Scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
constexpr int Levels = 3;  // the test scene's one episode

std::string Key(int level) {
  char key[32];
  std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
  return key;
}

// From the start screen through every level of the episode, each won with one flat throw and
// left with its Next button: three writes of progress spread over the run. The Next button
// is pressed well after the win (about 720 frames from the tap) and after the interstitial
// that follows it has closed itself (shown a second after the win, for three seconds).
constexpr int LevelFrames = 1100;
std::string WinEveryLevel() {
  std::string script = "{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n";
  int base = 3;
  for (int level = 1; level <= Levels; ++level) {
    auto at = [&](int offset) { return "{\"frame\":" + std::to_string(base + offset) + ","; };
    if (level > 1) {
      script += at(0) + "\"click\":\"Canvas/GameOver/Win/Next\"}\n";
      base += 4;
    }
    script += at(3) + "\"click\":\"Canvas/Map1/" + std::to_string(level) + "\"}\n";
    script += at(6) + "\"click\":\"Canvas/Confirm/Play\"}\n";
    script += at(9) + "\"tap\":true}\n";
    script += at(197) + "\"pull\":[-1.1,0]}\n";
    script += at(201) + "\"release\":true}\n";
    base += LevelFrames;
  }
  return script;
}
constexpr int WinEveryLevelFrames = 3 + Levels * (LevelFrames + 4);

class CrashSafeTest : public ::testing::Test {
 protected:
  ChildProcess Program(const std::string& data, const std::string& script, int64_t frames, const std::string& name) {
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = {"--headless", "--scene", Scene, "--data-dir", data, "--input", dir.Write(name + ".jsonl", script),
              "--trace", Trace(name), "--frames", std::to_string(frames)};
    return p;
  }
  std::string Trace(const std::string& name) const { return (dir.Path() / (name + "-trace.jsonl")).string(); }
  static std::map<std::string, int> Stored(const fs::path& data) {
    LogCapture quiet;
    SettingsStore store((data / "settings.db").string());
    std::map<std::string, int> out;
    for (int level = 1; level <= Levels; ++level)
      if (store.HasKey(Key(level))) out[Key(level)] = store.GetInt(Key(level));
    return out;
  }

  TempDir dir;
};

TEST_F(CrashSafeTest, KillsAtRandomMomentsNeverLoseAStoredWinNorHurtTheStore) {
  // Seeded, so a failing round can be found again; how far a run gets before its kill still
  // depends on the machine's speed, which is the point: moments no script would pick.
  std::mt19937 random(20261223);
  const std::string script = WinEveryLevel();

  // One unkilled run first, to learn how long a run takes here (sanitizers slow it down).
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(Program((dir.Path() / "calibrate").string(), script, WinEveryLevelFrames, "calibrate").Run(), 0)
      << ReadAll(Trace("calibrate"));
  const auto runTime = std::chrono::steady_clock::now() - begin;
  ASSERT_EQ(Count(ReadAll(Trace("calibrate")), "\"result\":\"won\""), size_t(Levels));
  const auto runMicros = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();

  constexpr int Rounds = 60, RoundsPerFolder = 4;
  int winsSeenBeforeAKill = 0;
  std::map<std::string, int> known;  // every win that was on disk at some point
  fs::path data;
  for (int round = 0; round < Rounds; ++round) {
    if (round % RoundsPerFolder == 0) {  // a new player, so wins keep being stored for the first time
      data = dir.Path() / ("data-" + std::to_string(round));
      known.clear();
    }
    const std::string name = "round-" + std::to_string(round);
    // Every round ends with the kill, not the run: the frames after the script are idle and
    // cost next to nothing, so only a count far beyond any time the kill can take is safe.
    ChildProcess child = Program(data.string(), script, int64_t{1'000'000'000}, name);
    child.outputFile = (dir.Path() / (name + ".log")).string();
    pid_t pid = child.Start();
    ASSERT_GT(pid, 0);
    std::uniform_int_distribution<long> delay(0, runMicros + runMicros / 20);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(pid, SIGKILL);
    ASSERT_EQ(ChildProcess::Wait(pid), -SIGKILL) << name << "\n" << ReadAll(child.outputFile);

    // What the trace said was stored had been written before the trace line.
    const std::string trace = ReadAll(Trace(name));
    // A win stores its stars, 1 to 3; the same script earns the same stars every round.
    for (int level = 1; level <= Levels; ++level)
      for (int stars = 1; stars <= 3; ++stars)
        if (trace.find("\"key\":\"" + Key(level) + "\",\"value\":" + std::to_string(stars)) != std::string::npos) {
          known[Key(level)] = stars;
          ++winsSeenBeforeAKill;
        }
    if (!fs::exists(data / "settings.db")) {
      ASSERT_TRUE(known.empty()) << name << ": wins were reported but the store is gone";
      continue;
    }
    EXPECT_EQ(SettingsStore::IntegrityCheck((data / "settings.db").string()), "ok") << name;
    std::map<std::string, int> stored = Stored(data);
    for (const auto& [key, value] : known) EXPECT_EQ(stored[key], value) << name << ": lost " << key;
    for (const auto& [key, value] : stored) {
      EXPECT_TRUE(value >= 1 && value <= 3) << name << ": " << key << " = " << value;
      known[key] = value;  // stored but killed before its trace line: it must stay all the same
    }
    EXPECT_FALSE(fs::exists(data / "settings.db.corrupt-1")) << name << ": a kill made the store look corrupt";
  }
  EXPECT_GT(winsSeenBeforeAKill, 0) << "some kills must come after a stored win";
  std::printf("crash-safe: %d runs killed, %d stored wins checked after them\n", Rounds, winsSeenBeforeAKill);
}

// A win from the start screen, then the next level's button: the game goes on after the win.
const std::string WinThenGoOn =
    "{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n"
    "{\"frame\":6,\"click\":\"Canvas/Map1/1\"}\n"
    "{\"frame\":9,\"click\":\"Canvas/Confirm/Play\"}\n"
    "{\"frame\":12,\"tap\":true}\n"
    "{\"frame\":200,\"pull\":[-1.1,0]}\n{\"frame\":204,\"release\":true}\n"
    "{\"frame\":720,\"click\":\"Canvas/GameOver/Win/Next\"}\n"
    "{\"frame\":724,\"click\":\"Canvas/Map1/2\"}\n"
    "{\"frame\":728,\"click\":\"Canvas/Confirm/Play\"}\n";

struct StorageFault {
  const char* name;
  // Prepares the data folder (given) and the child; returns the folder the program is given.
  std::string (*prepare)(const fs::path& root, ChildProcess& child);
  const char* error;  // what the one error line says
};

const StorageFault Faults[] = {
    {"a data folder that cannot be made",
     [](const fs::path& root, ChildProcess&) {
       // A path under a plain file fails for root too, unlike permissions.
       std::ofstream(root / "not-a-folder") << "x";
       return (root / "not-a-folder" / "data").string();
     },
     "DATA: ["},
    {"a full disk",
     [](const fs::path& root, ChildProcess& child) {
       // Below one database page: the store cannot be created, while the trace lives in a
       // folder of its own and is cut too, so the log comes back through a pipe.
       child.fileSizeLimit = 1024;
       return (root / "data").string();
     },
     "SETTINGS: ["},
    {"a corrupt store",
     [](const fs::path& root, ChildProcess&) {
       fs::create_directories(root / "data");
       std::ofstream(root / "data" / "settings.db", std::ios::binary) << std::string(8192, 'Z');
       return (root / "data").string();
     },
     "SETTINGS: ["},
};

TEST_F(CrashSafeTest, EachStorageFaultIsOneErrorLineAndTheGameStillPlays) {
  for (const StorageFault& fault : Faults) {
    SCOPED_TRACE(fault.name);
    TempDir root;
    ChildProcess child = Program("", WinThenGoOn, 760, "fault");
    const std::string data = fault.prepare(root.Path(), child);
    child.args[4] = data;
    if (child.fileSizeLimit > 0) {
      // The trace would be cut at the limit; the pipe is not a file and is not.
      child.args.erase(child.args.begin() + 7, child.args.begin() + 9);
    }
    std::string output;
    const int status = child.Run(&output);
    EXPECT_EQ(status, 1) << "one error line makes the exit code 1\n" << output;
    EXPECT_EQ(Count(output, "[ERROR]"), 1u) << output;
    EXPECT_EQ(Count(output, std::string("[ERROR] ") + fault.error), 1u) << output;
    // Still playing: the win went through to its screen and the next level's confirmation
    // was reached (a click on an element that is not there would stop the run).
    EXPECT_NE(output.find("ran 760 frames"), std::string::npos) << output;
  }
}

TEST_F(CrashSafeTest, PastAFileSizeLimitTheWriteFailsWithAnErrorLineAndTheStoreStaysSound) {
  fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  {
    LogCapture quiet;
    SettingsStore store((data / "settings.db").string());
    store.SetInt(Key(2), 1);  // progress of an earlier run
  }
  ChildProcess child = Program(data.string(), WinThenGoOn, 760, "limited");
  child.args.erase(child.args.begin() + 7, child.args.begin() + 9);  // the trace would be cut too
  // The store's file is two pages; its journal needs more than one page before a write can
  // go through, so the win's write fails.
  child.fileSizeLimit = 4096;
  std::string output;
  const int status = child.Run(&output);
  EXPECT_EQ(status, 1) << "its own exit code, not a signal's\n" << output;
  EXPECT_EQ(Count(output, "[ERROR] SETTINGS: ["), 1u) << output;
  EXPECT_NE(output.find("ran 760 frames"), std::string::npos) << output;
  EXPECT_EQ(SettingsStore::IntegrityCheck((data / "settings.db").string()), "ok");
  EXPECT_EQ(Stored(data)[Key(2)], 1);
}

TEST_F(CrashSafeTest, ACorruptStoreIsKeptAsItWasAndTheWinGoesToAFreshOne) {
  fs::path data = dir.Path() / "data";
  fs::create_directories(data);
  const std::string garbage = "not a database, " + std::string(5000, '\x7f');
  std::ofstream(data / "settings.db", std::ios::binary) << garbage;
  ASSERT_EQ(Program(data.string(), WinThenGoOn, 760, "corrupt").Run(), 1);
  EXPECT_EQ(ReadAll(data / "settings.db.corrupt-1"), garbage);
  EXPECT_EQ(Stored(data)[Key(1)], 1);
  EXPECT_EQ(Count(ReadAll(Trace("corrupt")), "\"result\":\"won\""), 1u);

  // A second corrupt file goes beside the first, which is never overwritten.
  std::ofstream(data / "settings.db", std::ios::binary) << "again";
  ASSERT_EQ(Program(data.string(), WinThenGoOn, 760, "again").Run(), 1);
  EXPECT_EQ(ReadAll(data / "settings.db.corrupt-1"), garbage);
  EXPECT_EQ(ReadAll(data / "settings.db.corrupt-2"), "again");
}
}  // namespace
