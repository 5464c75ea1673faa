// A level made in the editor, start to finish, through the real program: built by scripted
// pointer input on the game scene (a pig and three bricks dragged from the palette, two
// birds), saved, proved in the background by the program's worker (the script waits for the
// proof), and then played to a win by a second run of the program with the validator's
// winning throws. The saved file, the proof's result and the win are checked. A proof made
// after the program's file was replaced under the running game is still the game's own.
#include <sys/wait.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/LevelValidator.h"
#include "game/meme/MlgMasterRace.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/Trace.h"
#include "tests/app/ProgramTest.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;
const std::string GameScene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/game.json";
const std::string Palette = "Canvas/EditorView/PaletteStrip/Palette/";

// The trace's events of one kind.
std::vector<Json> Events(const std::string& trace, const std::string& kind) {
  std::vector<Json> out;
  std::istringstream lines(ReadAll(trace));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.value("type", "") == kind) out.push_back(j);
  }
  return out;
}

class EditorPlayTest : public ProgramTest {};

// One drag from a palette button to a world point, a line a frame apart.
std::string Drag(int frame, const std::string& kind, float x, float y) {
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "{\"frame\":%d,\"press\":\"%s%s\"}\n{\"frame\":%d,\"pointer\":\"move\",\"world\":[%g,%g]}\n"
                "{\"frame\":%d,\"pointer\":\"up\",\"world\":[%g,%g]}\n",
                frame, Palette.c_str(), kind.c_str(), frame + 2, x, y, frame + 4, x, y);
  return buf;
}

TEST_F(EditorPlayTest, ALevelBuiltInTheEditorIsSavedProvedAndPlayedToAWin) {
  const fs::path data = dir.Path() / "data";
  // A pig in the open with a wooden frame behind it: two posts dropped a little above the
  // ground, a beam dropped a little above their tops, each landing where it snaps.
  std::string script = "{\"frame\":5,\"click\":\"Canvas/StartView/Editor\"}\n";
  script += Drag(10, "pig", 14, 0.6f);
  script += Drag(20, "wood-post", 15.5f, 0.8f);
  script += Drag(30, "wood-post", 17, 0.8f);
  script += Drag(40, "wood-beam", 16.25f, 1.62f);
  script +=
      "{\"frame\":50,\"click\":\"Canvas/EditorView/Add1\"}\n"
      "{\"frame\":54,\"click\":\"Canvas/EditorView/Add1\"}\n"
      "{\"frame\":60,\"click\":\"Canvas/EditorView/Save\"}\n"
      "{\"frame\":64,\"click\":\"Canvas/EditorView/Prove\"}\n"
      // The proof runs in a worker while the frames go on; its bar goes when it ends.
      "{\"frame\":70,\"until\":\"Canvas/EditorView/ProveTrack\",\"shown\":false}\n"
      "{\"frame\":72,\"quit\":true}\n";
  const std::string trace = (dir.Path() / "edit-trace.jsonl").string();
  // Frames enough for minutes of waiting (a waiting frame gives the machine a millisecond).
  // A proof that cannot start shows no bar: the wait ends at once and the checks below say why.
  const int code = Run({"--headless", "--scene", GameScene, "--data-dir", data.string(), "--input",
                        dir.Write("edit.jsonl", script), "--trace", trace, "--frames", "200000"},
                       "edit");
  ASSERT_EQ(code, 0) << Log("edit");
  EXPECT_NE(Log("edit").find("EDITOR: proof of " + (data / "my-levels" / "my-level-1.json").string() + ": WON WITH"), std::string::npos)
      << Log("edit");
  // How hard it is, in words for the player; the figure only for developers, at the line's end.
  int worded = 0;
  for (const char* words : {"EASY", "MEDIUM", "HARD", "VERY HARD"})
    worded += Log("edit").find(std::string(" BIRDS, ") + words + ", STARS AT ") != std::string::npos;
  EXPECT_EQ(worded, 1) << Log("edit");
  EXPECT_EQ(Log("edit").find("DIFFICULTY"), std::string::npos) << Log("edit");
  EXPECT_NE(Log("edit").find(" (difficulty "), std::string::npos) << Log("edit");

  // The saved file: the game's level format, the pieces where they landed, the birds in
  // order, and the proof's star scores written in.
  const fs::path file = data / "my-levels" / "my-level-1.json";
  ASSERT_TRUE(fs::exists(file)) << Log("edit");
  const Json level = Json::parse(ReadAll(file.string()));
  EXPECT_EQ(level["name"], "my-level-1");
  const Json& comp = level["components"][0];
  EXPECT_EQ(comp["type"], "Level");
  EXPECT_EQ(comp["Birds"], Json::array({"MtnDew", "MtnDew"}));
  ASSERT_TRUE(comp.contains("TwoStarScore") && comp.contains("ThreeStarScore")) << comp.dump();
  EXPECT_GT(comp["TwoStarScore"].get<int>(), 0);
  EXPECT_GE(comp["ThreeStarScore"].get<int>(), comp["TwoStarScore"].get<int>());
  std::map<std::string, int> tags;
  std::vector<Json> bricks;
  for (const Json& child : level["children"]) {
    tags[child.value("tag", "")]++;
    if (child.value("tag", "") == "Brick") bricks.push_back(child);
  }
  EXPECT_EQ(tags, (std::map<std::string, int>{{"Brick", 3}, {"Pig", 1}}));
  ASSERT_EQ(bricks.size(), 3u);
  // The posts stand on the ground (0.7 is half their height), the beam on the posts.
  EXPECT_NEAR(bricks[0]["position"][1].get<double>(), 0.7, 0.01);
  EXPECT_NEAR(bricks[1]["position"][1].get<double>(), 0.7, 0.01);
  EXPECT_NEAR(bricks[2]["position"][1].get<double>(), 1.4 + 0.15, 0.01);

  // The proof: won, with at most the two birds, and its figures as the validator gives them.
  const std::vector<Json> proved = [&] {
    std::vector<Json> out;
    for (const Json& e : Events(trace, "editor"))
      if (e.contains("proved")) out.push_back(e);
    return out;
  }();
  ASSERT_EQ(proved.size(), 1u) << ReadAll(trace);
  EXPECT_EQ(proved[0]["proved"], true);
  EXPECT_FALSE(proved[0].contains("reason"));
  const int needed = proved[0]["birds"].get<int>();
  EXPECT_GE(needed, 1);
  EXPECT_LE(needed, 2);
  const double difficulty = proved[0]["difficulty"].get<double>();
  EXPECT_GE(difficulty, needed - 1);
  EXPECT_LT(difficulty, needed);
  EXPECT_EQ(proved[0]["twoStars"], comp["TwoStarScore"]);
  EXPECT_EQ(proved[0]["threeStars"], comp["ThreeStarScore"]);

  // The validator's winning throws, found on the saved file as the worker found them...
  AppOptions base;
  base.headless = true;
  base.scene = GameScene;
  base.dataDir = (dir.Path() / "validate").string();
  base.levelFile = file.string();
  LevelValidator validator(base);
  int number = 0;
  {
    LogCapture quiet;
    number = validator.LevelFileNumber();
  }
  ASSERT_EQ(number, 1001);
  LevelValidator::Report report;
  {
    LogCapture quiet;
    report = validator.Validate(number);
  }
  ASSERT_TRUE(report.Won());
  ASSERT_FALSE(report.Plan.empty());

  // ...played by the program on the level file as a player would: a tap brings the bird up
  // (it is on the slingshot 130 frames later), then each throw is a pull and a release; a
  // later bird comes once the throw before has settled, well within 25 s.
  std::string play = "{\"frame\":30,\"tap\":true}\n";
  int frame = 170;
  for (const LevelValidator::Throw& t : report.Plan) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"frame\":%d,\"pull\":[%.6g,%.6g]}\n{\"frame\":%d,\"release\":true}\n", frame, t.Pull.x,
                  t.Pull.y, frame + 6);
    play += buf;
    if (t.TapFrames >= 0) {
      std::snprintf(buf, sizeof buf, "{\"frame\":%d,\"tap\":true}\n", frame + 6 + t.TapFrames);
      play += buf;
    }
    frame += 1500;
  }
  const std::string playTrace = (dir.Path() / "play-trace.jsonl").string();
  ASSERT_EQ(Run({"--headless", "--scene", GameScene, "--data-dir", (dir.Path() / "play").string(), "--level-file",
                 file.string(), "--input", dir.Write("play.jsonl", play), "--trace", playTrace, "--frames", std::to_string(frame + 600)},
                "play"),
            0)
      << Log("play") << play;
  const std::vector<Json> ends = Events(playTrace, "level");
  ASSERT_FALSE(ends.empty()) << Log("play") << play;
  EXPECT_EQ(ends.front()["level"], 1001);
  EXPECT_EQ(ends.front()["result"], "won") << play;
}

// A package upgrade replaces the program's file while the game runs: the proof's worker is
// still the game's own program, not whatever the path holds now.
TEST_F(EditorPlayTest, AProofStillRunsTheGamesOwnProgramOnceItsFileIsReplaced) {
  const fs::path program = dir.Path() / "bin" / "slingshot";
  fs::create_directories(program.parent_path());
  fs::copy_file(SLINGSHOT_PROGRAM, program);
  fs::permissions(program, fs::perms::owner_all);
  const std::string script =
      "{\"frame\":5,\"click\":\"Canvas/StartView/Editor\"}\n" + Drag(10, "pig", 14, 0.6f) +
      "{\"frame\":20,\"click\":\"Canvas/EditorView/Add1\"}\n"
      "{\"frame\":26,\"click\":\"Canvas/EditorView/Save\"}\n"
      "{\"frame\":30,\"click\":\"Canvas/EditorView/Prove\"}\n"
      "{\"frame\":36,\"until\":\"Canvas/EditorView/ProveTrack\",\"shown\":false}\n"
      "{\"frame\":38,\"quit\":true}\n";
  const std::string trace = In("trace.jsonl");
  ChildProcess game;
  game.program = program.string();
  // Found by the path given: the copy's own folder has no content beside it.
  game.args = {"--headless", "--content", std::string(SLINGSHOT_SOURCE_DIR) + "/content", "--scene", GameScene, "--data-dir", In("data"), "--input", dir.Write("prove.jsonl", script),
               "--trace", trace, "--frames", "200000"};
  game.outputFile = In("game.log");
  game.workingDirectory = SLINGSHOT_SOURCE_DIR;
  const pid_t pid = game.Start();
  ASSERT_GT(pid, 0);
  // Once the game runs from the file, a new one takes its path, as an upgrade renames it in:
  // one that is no worker at all.
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  std::error_code ec;
  for (int status = 0; fs::read_symlink(exe, ec) != program;)
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before it ran: " << Log("game");
  const fs::path upgrade = dir.Path() / "bin" / "slingshot.new";
  {
    std::ofstream(upgrade) << "#!/bin/sh\necho 'not the game'\nexit 3\n";
  }
  fs::permissions(upgrade, fs::perms::owner_all);
  fs::rename(upgrade, program);
  ASSERT_EQ(ChildProcess::Wait(pid), 0) << Log("game");

  std::vector<Json> proved;
  for (const Json& e : Events(trace, "editor"))
    if (e.contains("proved")) proved.push_back(e);
  ASSERT_EQ(proved.size(), 1u) << ReadAll(trace) << Log("game");
  // The real validator's answer: a yes, or a no for want of a win, never the new file's words.
  ASSERT_TRUE(proved[0]["proved"].is_boolean()) << proved[0].dump();
  if (!proved[0]["proved"].get<bool>()) {
    EXPECT_EQ(proved[0]["reason"], "not won") << proved[0].dump();
  }
  EXPECT_EQ(Log("game").find("not the game"), std::string::npos) << Log("game");
}
}  // namespace
