// Files named on the command line come from outside: a device (/dev/zero), a pipe or a folder
// where a file belongs is one clear error, never all the memory, a read stuck for ever or an
// empty file read as fine.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
const std::string Source = SLINGSHOT_SOURCE_DIR;
const std::string Scene = Source + "/content/scenes/test.json";

TEST(OutsideFilesTest, AnEndlessFileOrAFolderIsOneErrorLine) {
  // A pipe no one writes to: opening it to read used to wait for a writer for ever.
  TempDir pipes;
  const std::string pipe = (pipes.Path() / "pipe.json").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;          // the program's exit code
    const char* expect;  // in the error line
  } cases[] = {
      {"endless scene", {"--scene", "/dev/zero"}, 1, "/dev/zero] is not a regular file"},
      {"scene folder", {"--scene", Source + "/content"}, 1, "content] is a folder, not a file"},
      {"endless input", {"--input", "/dev/zero"}, 1, "the input script is not a regular file"},
      {"input folder", {"--input", Source + "/content"}, 1, "the input script is a folder, not a file"},
      // The services' configuration: the game plays offline, with the one line.
      {"endless configuration", {"--config", "/dev/zero"}, 1, "/dev/zero: is not a regular file"},
      {"configuration folder", {"--config", Source + "/content"}, 1, "content: is a folder, not a file"},
      {"scene pipe", {"--scene", pipe}, 1, "pipe.json] is not a regular file"},
      {"input pipe", {"--input", pipe}, 1, "the input script is not a regular file"},
      {"configuration pipe", {"--config", pipe}, 1, "pipe.json: is not a regular file"},
      {"a pipe among the player's levels", {"--scene", Source + "/content/scenes/game.json", "--level-file", pipe}, 1,
       "pipe.json] is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = {"--headless", "--frames", "5", "--data-dir", data.Path().string(), "--scene", Scene};
    p.args.insert(p.args.end(), c.args.begin(), c.args.end());  // a later --scene wins
    std::string output;
    EXPECT_EQ(p.Run(&output), c.status) << output;
    EXPECT_EQ(Count(output, "[ERROR]"), 1u) << output;
    EXPECT_NE(output.find(c.expect), std::string::npos) << output;
  }
}

// A file nested 70,000 deep used to overflow the stack in the walks over a parsed document
// (the content digest): from every way in, it is one line naming the file and the depth, and
// a level of the player's that is so deep leaves the game playing.
TEST(OutsideFilesTest, AFileNestedPastTheLimitIsOneLineNamingItsDepth) {
  TempDir files;
  const std::string deep = std::string(70000, '[') + std::string(70000, ']');
  std::string level = ReadAll(Source + "/content/levels/001.json");
  level.insert(level.find('{') + 1, "\"comment\": " + deep + ",");
  const std::string levelFile = files.Write("deep-level.json", level);
  const std::string object = files.Write("deep.json", "{\"a\": " + deep + "}");
  const std::string script = files.Write("deep.jsonl", "{\"frame\": 1, \"x\": " + deep + "}\n");
  const std::string game = Source + "/content/scenes/game.json";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool inDataFolder;  // the level file is one of the player's levels
    int status;
    std::string expect;
  } cases[] = {
      {"one of the player's levels", {}, true, 1, "SCENE: [%DATA%/my-levels/my-level-1.json] nested 70001 deep"},
      {"a level file to validate", {"--validate-levels", "--level-file", levelFile}, false, 1,
       "SCENE: [" + levelFile + "] nested 70001 deep, past the limit of 512"},
      {"a level file to edit", {"--edit", levelFile}, false, 1, "EDITOR: [" + levelFile + "] nested 70001 deep"},
      {"an input script", {"--input", script}, false, 1, "INPUT: [" + script + ":1] nested 70001 deep"},
      {"a replay", {"--replay", object}, false, 1, "REPLAY: [" + object + "] nested 70001 deep"},
      {"the services' configuration", {"--config", object}, false, 1, object + ": nested 70001 deep"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    if (c.inDataFolder) data.Write("my-levels/my-level-1.json", level);
    const size_t mark = c.expect.find("%DATA%");
    if (mark != std::string::npos) c.expect.replace(mark, 6, data.Path().string());
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = {"--headless", "--frames", "5", "--data-dir", data.Path().string(), "--scene", game};
    p.args.insert(p.args.end(), c.args.begin(), c.args.end());
    std::string output;
    EXPECT_EQ(p.Run(&output), c.status) << output;
    EXPECT_EQ(Count(output, "[ERROR]"), 1u) << output;
    EXPECT_NE(output.find(c.expect), std::string::npos) << output;
    if (c.inDataFolder) {
      EXPECT_NE(output.find("ran 5 frames"), std::string::npos) << "the game goes on: " << output;
    }
  }
}
// A replay is outside input as well: a file that is not one, one too large to be a recording, a
// header past its bound or a few hundred bytes asking for ten million frames is one line naming
// the file and what is wrong, and --replay ends with 1, before a frame is run.
TEST(OutsideFilesTest, AReplayThatCannotBeARecordingIsOneLineSayingWhy) {
  TempDir files;
  const std::string pipe = (files.Path() / "pipe.json").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Holes, not bytes: two gigabytes on no disk space.
  const std::string sparse = files.Write("sparse.json", "");
  std::filesystem::resize_file(sparse, 2ull << 30);
  auto replay = [](const std::string& dt, const std::string& scene) {
    return "{\"digest\":\"6347a79a6a220791\",\"dt\":" + dt +
           ",\"file\":\"../levels/001.json\",\"first\":0.016666666666666666,\"input\":[],\"level\":1,"
           "\"random\":[\"9e95c4590c11209c\",\"0000000000000003\"],\"replay\":2,\"result\":\"won\",\"scene\":\"" +
           scene + "\",\"screen\":[1280,720],\"seed\":1,\"throw\":262}\n";
  };
  const std::string header = files.Write("header.json", replay("[[759,0.016666666666666666]]", std::string(100000, 's')));
  const std::string frames = files.Write("frames.json", replay("[[10000000,0.016666666666666666]]", "game.json"));
  ASSERT_LT(std::filesystem::file_size(frames), 320u);
  const struct {
    const char* name;
    std::string file, expect;
  } cases[] = {
      {"a folder", Source + "/content", "REPLAY: [" + Source + "/content] the replay is a folder, not a file"},
      {"a pipe", pipe, "REPLAY: [" + pipe + "] the replay is not a regular file (a pipe, a device or a socket)"},
      {"an endless device", "/dev/zero", "REPLAY: [/dev/zero] the replay is not a regular file"},
      {"a sparse file of 2 GB", sparse, "REPLAY: [" + sparse + "] the replay is larger than the limit of 67108864 bytes"},
      {"a header of 100 KB", header,
       "REPLAY: [" + header + "] the replay's header (all but \"dt\" and \"input\") is 100"},
      {"ten million frames", frames,
       "REPLAY: [" + frames + "] \"dt\" asks for 10000000 frames, more than the 216000 of the longest attempt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = {"--headless", "--data-dir", data.Path().string(), "--scene", Source + "/content/scenes/game.json",
              "--replay", c.file};
    std::string output;
    EXPECT_EQ(p.Run(&output), 1) << output.substr(0, 2000);
    EXPECT_EQ(Count(output, "[ERROR]"), 1u) << output.substr(0, 2000);
    EXPECT_NE(output.find("[ERROR] " + c.expect), std::string::npos) << output.substr(0, 2000);
    EXPECT_EQ(output.find("ran "), std::string::npos) << "no frame is run: " << output.substr(0, 2000);
  }
}
}  // namespace
