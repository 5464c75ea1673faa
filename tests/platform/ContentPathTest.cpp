// File names from content stay inside the content folder: what a scene names elsewhere is
// refused with one error line and never read.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/core/ContentPath.h"
#include "tests/common/TestHost.h"

namespace {
TEST(ContentPathTest, NamesResolveInsideTheContentFolderOnly) {
  TempDir dir;
  const std::string root = (dir.Path() / "content").string();
  struct Case {
    const char* name;
    std::string file;
    bool inside;
  } cases[] = {
      {"relative", "sprites/pig.png", true},
      {"dot segments that stay inside", "sprites/../sounds/./hit.wav", true},
      {"absolute inside", root + "/music/map.wav", true},
      {"climbing out", "../secret.txt", false},
      {"climbing out deep", "sprites/../../../../etc/passwd", false},
      {"absolute elsewhere", "/etc/passwd", false},
      {"a sibling that shares the prefix", root + "-other/x.png", false},
      {"the folder itself", ".", false},
      // Links are followed: the "own folder" is where a file really is, not its name.
      {"a link inside to a file elsewhere", "levels/elsewhere.json", false},
      {"a link inside to a file inside", "levels/alias.json", true},
  };
  std::filesystem::create_directories(std::filesystem::path(root) / "levels");
  std::filesystem::create_directories(std::filesystem::path(root) / "sprites");
  dir.Write("outside.json", "{}");
  dir.Write("content/sprites/pig.json", "{}");
  std::filesystem::create_symlink(dir.Path() / "outside.json", std::filesystem::path(root) / "levels/elsewhere.json");
  std::filesystem::create_symlink(std::filesystem::path(root) / "sprites/pig.json",
                                  std::filesystem::path(root) / "levels/alias.json");
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ContentPath::Resolve(root, c.file, out), c.inside) << c.name << ": " << out;
  }
}

TEST(ContentPathTest, AClipOutsideTheContentFolderIsNotRead) {
  TempDir dir;
  dir.Write("outside.wav", "RIFF");  // would be read (and fail differently) if it were opened
  HostOptions options;
  options.contentRoot = (dir.Path() / "content").string();
  Host host(options);
  LogCapture log;
  AudioClip clip{"../outside.wav", 0};
  EXPECT_EQ(clip.GetLength(), 0.0f);
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("outside the content folder"), std::string::npos) << log.errors[0];
}
}  // namespace
