// Files named on the command line come from outside: a device (/dev/zero), a pipe or a folder
// where a file belongs is one clear error, never all the memory, a read stuck for ever or an
// empty file read as fine.
#include <sys/stat.h>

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
}  // namespace
