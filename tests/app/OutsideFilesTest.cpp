// Files named on the command line come from outside: an endless one (/dev/zero) or a folder
// where a file belongs is one clear error, never all the memory or an empty file read as fine.
#include <string>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
const std::string Source = SLINGSHOT_SOURCE_DIR;
const std::string Scene = Source + "/content/scenes/test.json";

TEST(OutsideFilesTest, AnEndlessFileOrAFolderIsOneErrorLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;          // the program's exit code
    const char* expect;  // in the error line
  } cases[] = {
      {"endless scene", {"--scene", "/dev/zero"}, 1, "/dev/zero] is larger than the limit of"},
      {"scene folder", {"--scene", Source + "/content"}, 1, "content] is a folder, not a file"},
      {"endless input", {"--input", "/dev/zero"}, 1, "the input script is larger than the limit of"},
      {"input folder", {"--input", Source + "/content"}, 1, "the input script is a folder, not a file"},
      // The services' configuration: the game plays offline, with the one line.
      {"endless configuration", {"--config", "/dev/zero"}, 1, "/dev/zero: is larger than the limit of"},
      {"configuration folder", {"--config", Source + "/content"}, 1, "content: is a folder, not a file"},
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
}  // namespace
