// A whole-file write replaces a file whole or leaves it be.
#include <filesystem>
#include <string>

#include "platform/core/TextFile.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;

TEST(TextFileTest, AWholeFileWriteReplacesTheFileWholeOrLeavesItAsItWas) {
  TempDir dir;
  const std::string path = (dir.Path() / "deep" / "er" / "level.json").string();
  std::string why;
  ASSERT_TRUE(TextFile::Write(path, "first\n", why)) << why;  // its folders are made
  ASSERT_TRUE(TextFile::Write(path, "second\n", why)) << why;
  EXPECT_EQ(ReadAll(path), "second\n");
  EXPECT_FALSE(fs::exists(TextFile::TemporaryName(path)));

  // No temporary file can be made (a folder stands there): nothing is replaced.
  fs::create_directories(TextFile::TemporaryName(path));
  EXPECT_FALSE(TextFile::Write(path, "third\n", why));
  EXPECT_EQ(why.rfind("cannot be written: ", 0), 0u) << why;
  EXPECT_EQ(ReadAll(path), "second\n");
  fs::remove(TextFile::TemporaryName(path));

  // A folder where the file belongs is refused, left as it is, with nothing beside it.
  const std::string folder = (dir.Path() / "folder").string();
  fs::create_directories(fs::path(folder) / "inside");
  EXPECT_FALSE(TextFile::Write(folder, "x", why));
  EXPECT_EQ(why, "is a folder, not a file");
  EXPECT_TRUE(fs::is_directory(fs::path(folder) / "inside"));
  EXPECT_FALSE(fs::exists(TextFile::TemporaryName(folder)));
}

}  // namespace
