// Replays through the real program: a level won with each special bird is recorded, saved
// with SAVE REPLAY on the win screen, and played again with --replay, which gives the same
// trace byte for byte up to the level's end; a replay of a level changed since is refused
// naming both digests; --export writes the last throw as a GIF at 30 frames a second, up to
// the collapse.
#include <gif_lib.h>

#include <nlohmann/json.hpp>

#include "game/flow/GameManager.h"
#include "tests/app/ProgramTest.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// The test scene, its three levels replaced by one of a pig between two planks, each level
// giving one special bird; the levels are files of their own beside the scene, as the
// game's are.
struct Fixture {
  static constexpr const char* Birds[] = {"Sanics", "Nukes", "Doritos"};

  explicit Fixture(const TempDir& dir) {
    Json scene = Json::parse(ReadAll(fs::path(SLINGSHOT_SOURCE_DIR) / "content/scenes/test.json"));
    for (Json& root : scene["objects"]) {
      if (root["name"] != "Levels") continue;
      Json& episode = root["children"][0];
      Json level = episode["children"][0];
      episode["children"] = Json::array();
      for (int n = 1; n <= 3; ++n) {
        level["name"] = std::to_string(n);
        level["components"] = Json::array({{{"type", "Level"}, {Birds[n - 1], 1}}});
        dir.Write("levels/" + std::to_string(n) + ".json", level.dump(1));
        episode["children"].push_back({{"include", "levels/" + std::to_string(n) + ".json"}});
      }
    }
    path = dir.Write("scene.json", scene.dump(1));
  }
  std::string path;
};

class ReplayTest : public ProgramTest {
 protected:

  // Plays `level` headless with one flat throw (and a tap in flight for the birds with a
  // tap ability), then presses SAVE REPLAY on the win screen. Returns the replay's file.
  std::string RecordWin(int level) {
    const std::string name = "record" + std::to_string(level);
    const std::string script = dir.Write(name + ".jsonl",
                                         "{\"frame\":10,\"tap\":true}\n"
                                         "{\"frame\":200,\"pull\":[-1.1,0]}\n"
                                         "{\"frame\":204,\"release\":true}\n"
                                         "{\"frame\":224,\"tap\":true}\n"
                                         "{\"frame\":1000,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n");
    EXPECT_EQ(Run({"--headless", "--scene", fixture.path, "--level", std::to_string(level), "--input", script, "--trace",
                   In(name + "-trace.jsonl"), "--data-dir", In("data"), "--frames", "1010"},
                  name),
              0)
        << Log(name);
    EXPECT_EQ(Count(ReadAll(In(name + "-trace.jsonl")), "\"type\":\"level\",\"level\":" + std::to_string(level) +
                                                             ",\"result\":\"won\""),
              1u);
    char file[64];
    std::snprintf(file, sizeof file, "data/replays/level-%03d-1.json", level);
    EXPECT_TRUE(fs::exists(In(file))) << Log(name);
    return In(file);
  }

  Fixture fixture{dir};
};

// The trace's lines up to and including `lastFrame`.
std::string Until(const std::string& trace, uint64_t lastFrame) {
  std::istringstream in(trace);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (Json::parse(line)["frame"].get<uint64_t>() <= lastFrame) out += line + "\n";
  return out;
}

TEST_F(ReplayTest, AReplayOfAWinGivesTheSameTraceByteForByteForEachSpecialBird) {
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE(Fixture::Birds[level - 1]);
    const std::string replay = RecordWin(level);
    const std::string name = "replay" + std::to_string(level);
    ASSERT_EQ(Run({"--headless", "--scene", fixture.path, "--replay", replay, "--trace", In(name + "-trace.jsonl"),
                   "--data-dir", In("other")},
                  name),
              0)
        << Log(name);
    const std::string played = ReadAll(In(name + "-trace.jsonl"));
    ASSERT_FALSE(played.empty());
    // The replay ends in the frame the level was won in; the recorded run went on to save it.
    const uint64_t last = Json::parse(played.substr(played.rfind('\n', played.size() - 2) + 1))["frame"];
    EXPECT_EQ(played, Until(ReadAll(In("record" + std::to_string(level) + "-trace.jsonl")), last));
    EXPECT_EQ(Count(played, "\"result\":\"won\""), 1u);
    // Small: the seed, the digest and the few frames with input, not every frame.
    EXPECT_LT(fs::file_size(replay), 2000u);
  }
}

TEST_F(ReplayTest, ReplayOnTheWinScreenShowsTheThrowAndComesBackToItWithoutTouchingProgress) {
  // Headless the watched run plays to its end at once; the script's frames count on.
  const std::string script = dir.Write("watch.jsonl",
                                       "{\"frame\":10,\"tap\":true}\n"
                                       "{\"frame\":200,\"pull\":[-1.1,0]}\n"
                                       "{\"frame\":204,\"release\":true}\n"
                                       "{\"frame\":1000,\"click\":\"Canvas/GameOver/Win/Replay\"}\n"
                                       "{\"frame\":1010,\"click\":\"Canvas/GameOver/Win/Replay\"}\n"
                                       "{\"frame\":1020,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n"
                                       "{\"frame\":1030,\"click\":\"Canvas/GameOver/Win/Next\"}\n");
  ASSERT_EQ(Run({"--headless", "--scene", fixture.path, "--level", "2", "--input", script, "--trace", In("watch-trace.jsonl"),
                 "--data-dir", In("data"), "--frames", "1040"},
                "watch"),
            0)
      << Log("watch");
  const std::string log = Log("watch");
  EXPECT_EQ(Count(log, "REPLAY: showing the last throw of level 2"), 2u) << log;
  EXPECT_EQ(Count(log, "[ERROR]"), 0u) << log;
  // Three wins in the trace (the play and two showings), one in the player's own records.
  EXPECT_EQ(Count(ReadAll(In("watch-trace.jsonl")), "\"result\":\"won\""), 3u);
  EXPECT_EQ(Count(ReadAll(In("data/analytics.jsonl")), "\"gameOver\""), 1u);
  EXPECT_TRUE(fs::exists(In("data/replays/level-002-1.json")));
}

// A new bird's card only shows and hides: a level recorded with the speed-up bird's card over
// its opening (a fresh data folder) plays frame for frame the same where the card was seen
// long ago, the store's "seen" line being all that differs.
TEST_F(ReplayTest, AReplayRecordedOverABirdsCardPlaysTheSameWhereTheCardWasSeen) {
  Json scene = Json::parse(ReadAll(fixture.path));
  for (Json& root : scene["objects"]) {
    if (root["name"] != "Canvas") continue;
    for (Json& view : root["children"]) {
      if (view["name"] != "GameView") continue;
      view["children"].push_back(Json::parse(R"({"name": "Intro",
        "components": [{"type": "BirdIntroduction", "Cards": [{"Kind": "Sanic", "Card": "Canvas/GameView/Intro/Sanic"}]}],
        "children": [{"name": "Sanic", "active": false, "components": [
          {"type": "Image", "Sprite": {"File": "sprites/ui_panel.png"}, "Size": [640, 230], "RaycastTarget": false}]}]})"));
    }
  }
  dir.Write("scene.json", scene.dump(1));
  const std::string seenLine = "\"type\":\"settings\",\"key\":\"Intro.Sanic.Seen\",\"value\":1}";
  const std::string replay = RecordWin(1);
  const std::string recorded = ReadAll(In("record1-trace.jsonl"));
  ASSERT_EQ(Count(recorded, seenLine), 1u) << "the card was not shown and dismissed";
  // A data folder whose player has seen the card: a run there brings the first bird once.
  const std::string tap = dir.Write("tap.jsonl", "{\"frame\":10,\"tap\":true}\n");
  ASSERT_EQ(Run({"--headless", "--scene", fixture.path, "--level", "1", "--input", tap, "--trace", In("seen-trace.jsonl"),
                 "--data-dir", In("seen"), "--frames", "40"},
                "seen"),
            0)
      << Log("seen");
  ASSERT_EQ(Count(ReadAll(In("seen-trace.jsonl")), seenLine), 1u);
  ASSERT_EQ(Run({"--headless", "--scene", fixture.path, "--replay", replay, "--trace", In("played-trace.jsonl"),
                 "--data-dir", In("seen")},
                "played"),
            0)
      << Log("played");
  const std::string played = ReadAll(In("played-trace.jsonl"));
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(Count(played, seenLine), 0u) << "the card showed again";
  std::string withoutCard;
  std::istringstream in(recorded);
  for (std::string line; std::getline(in, line);)
    if (line.find(seenLine) == std::string::npos) withoutCard += line + "\n";
  const uint64_t last = Json::parse(played.substr(played.rfind('\n', played.size() - 2) + 1))["frame"];
  EXPECT_EQ(played, Until(withoutCard, last));
  EXPECT_EQ(Count(played, "\"result\":\"won\""), 1u);
}

TEST_F(ReplayTest, AReplayOfAChangedLevelIsRefusedNamingBothDigests) {
  const std::string replay = RecordWin(2);
  const std::string digest = Json::parse(ReadAll(replay))["digest"];
  // A pig moved by hand: the same level number, another level.
  Json level = Json::parse(ReadAll(In("levels/2.json")));
  for (Json& child : level["children"])
    if (child["tag"] == "Pig") child["position"][0] = child["position"][0].get<double>() + 0.5;
  dir.Write("levels/2.json", level.dump(1));
  EXPECT_EQ(Run({"--headless", "--scene", fixture.path, "--replay", replay, "--data-dir", In("other")}, "changed"), 1);
  const std::string log = Log("changed");
  EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
  EXPECT_EQ(Count(log, "level 2 has changed since the replay was made"), 1u) << log;
  EXPECT_EQ(Count(log, digest), 1u) << log;
  const size_t now = log.find(" is now ");
  ASSERT_NE(now, std::string::npos);
  EXPECT_NE(log.substr(now + 8, 16), digest);
  EXPECT_EQ(log.substr(now + 8, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << log;
}

// A replay the game saved of its own level 1 as it was designed before: the level's content
// changed, so the game's scene refuses it with the digest check's one line.
TEST_F(ReplayTest, AReplayOfTheGamesLevelFromAnEarlierDesignIsRefusedWithOneLine) {
  const std::string replay = (fs::path(SLINGSHOT_SOURCE_DIR) / "tests/app/replays/level-001-earlier-design.json").string();
  const std::string digest = Json::parse(ReadAll(replay))["digest"];
  const std::string scene = (fs::path(SLINGSHOT_SOURCE_DIR) / "content/scenes/game.json").string();
  EXPECT_EQ(Run({"--headless", "--scene", scene, "--replay", replay, "--data-dir", In("earlier")}, "earlier"), 1);
  const std::string log = Log("earlier");
  EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
  EXPECT_EQ(Count(log, "level 1 has changed since the replay was made"), 1u) << log;
  EXPECT_EQ(Count(log, digest), 1u) << log;
}

TEST_F(ReplayTest, ExportWritesTheLastThrowAsALoopingGifAtThirtyFramesASecond) {
  const std::string replay = RecordWin(3);
  const std::string gif = In("throw.gif");
  ASSERT_EQ(Run({"--scene", fixture.path, "--replay", replay, "--export", gif, "--window", "320x180"}, "export"), 0)
      << Log("export");
  EXPECT_FALSE(fs::exists(gif + ".tmp"));
  int error = 0;
  GifFileType* file = DGifOpenFileName(gif.c_str(), &error);
  ASSERT_NE(file, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  EXPECT_EQ(file->SWidth, 320);
  EXPECT_EQ(file->SHeight, 180);
  // From 1.5 s before the release to the scene at rest after it, about 30 pictures a second,
  // the last held: it ends on the collapse, before the camera heads back to the empty
  // slingshot (a CameraReturnDelay after the game's settle, no sooner than SettleTime after
  // the release) and the result screen.
  int centiseconds = 0;
  for (int i = 0; i + 1 < file->ImageCount; ++i) {
    GraphicsControlBlock gcb;
    DGifSavedExtensionToGCB(file, i, &gcb);
    EXPECT_TRUE(gcb.DelayTime == 3 || gcb.DelayTime == 4) << i;
    centiseconds += gcb.DelayTime;
  }
  EXPECT_NEAR(centiseconds, (file->ImageCount - 1) * 100.0 / 30, 2);
  GraphicsControlBlock held;
  DGifSavedExtensionToGCB(file, file->ImageCount - 1, &held);
  EXPECT_EQ(held.DelayTime, 200);
  const double afterRelease = centiseconds / 100.0 - 1.5;
  EXPECT_GT(afterRelease, 1.0) << "the bird must have landed and the planks fallen";
  EXPECT_LT(afterRelease, GameManager::SettleTime + GameManager::CameraReturnDelay) << "the GIF runs on past the collapse";
  // Not one picture over and over: the bird flies, so frames change.
  int changed = 0;
  for (int i = 1; i < file->ImageCount; ++i) changed += file->SavedImages[i].ImageDesc.Width > 1;
  EXPECT_GT(changed, file->ImageCount / 2);
  DGifCloseFile(file, &error);
}

}  // namespace

namespace {
// The replays the docs show (docs/replay-level-001.json and any added beside it) play to the
// result they recorded with the game as it is: a level changed under one fails here, and
// scripts/sample-replay records it again.
using DocsReplaysTest = ProgramTest;

TEST_F(DocsReplaysTest, EveryReplayUnderDocsPlaysToTheResultItRecorded) {
  std::vector<fs::path> replays;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SLINGSHOT_SOURCE_DIR) / "docs")) {
    if (entry.path().extension() != ".json") continue;
    const Json file = Json::parse(ReadAll(entry.path()), nullptr, false);
    if (file.is_object() && file.contains("replay") && file.contains("input")) replays.push_back(entry.path());
  }
  ASSERT_FALSE(replays.empty()) << "docs/replays.md shows docs/replay-level-001.json";
  for (const fs::path& replay : replays) {
    SCOPED_TRACE(replay.string());
    const Json recorded = Json::parse(ReadAll(replay));
    const std::string name = replay.stem().string();
    EXPECT_EQ(Run({"--headless", "--replay", replay.string(), "--trace", In(name + ".jsonl"), "--data-dir", In("data")}, name), 0)
        << Log(name);
    EXPECT_EQ(Count(Log(name), "[ERROR]"), 0u) << Log(name);
    const std::string ended = "\"type\":\"level\",\"level\":" + std::to_string(recorded["level"].get<int>()) +
                              ",\"result\":\"" + recorded["result"].get<std::string>() + "\"";
    EXPECT_EQ(Count(ReadAll(In(name + ".jsonl")), ended), 1u) << Log(name);
  }
}
}  // namespace
