// A read takes a regular file up to its limit, and nothing else; a whole-file write replaces a file whole or leaves it be, also with two writers at once; a
// new file takes the first free name even when another copy of the game takes names too.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/TextFile.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tests/common/TwoWriters.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TextFileTest, AReadTakesARegularFileUpToItsLimitAndNothingElse) {
  TempDir dir;
  const std::string pipe = (dir.Path() / "pipe").string();
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string sparse = dir.Write("sparse", "");
  fs::resize_file(sparse, 1ull << 30);
  constexpr size_t Limit = 2 * 65536;  // two of the pieces it reads in
  const struct {
    const char* name;
    std::string path, why;  // empty: read whole
  } cases[] = {
      {"at the limit", dir.Write("at", std::string(Limit, 'a')), ""},
      {"a byte under", dir.Write("under", std::string(Limit - 1, 'b')), ""},
      {"empty", dir.Write("empty", ""), ""},
      {"a byte over", dir.Write("over", std::string(Limit + 1, 'c')), "is larger than the limit of 131072 bytes"},
      {"a sparse gigabyte", sparse, "is larger than the limit of 131072 bytes"},
      {"a folder", dir.Path().string(), "is a folder, not a file"},
      {"a pipe", pipe, "is not a regular file (a pipe, a device or a socket)"},
      {"a device", "/dev/zero", "is not a regular file (a pipe, a device or a socket)"},
      {"missing", (dir.Path() / "missing").string(), "cannot be read: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "left over", why;
    const bool read = TextFile::Read(c.path, Limit, text, why);
    EXPECT_EQ(read, c.why.empty()) << why;
    if (read) {
      EXPECT_EQ(text, ReadAll(c.path));
    } else {
      EXPECT_EQ(why, c.why);
      EXPECT_TRUE(text.empty());
    }
  }
}

TEST(TextFileTest, AWholeFileWriteReplacesTheFileWholeOrLeavesItAsItWas) {
  TempDir dir;
  const fs::path folder = dir.Path() / "deep" / "er";
  const std::string path = (folder / "level.json").string();
  std::string why;
  ASSERT_TRUE(TextFile::Write(path, "first\n", why)) << why;  // its folders are made
  ASSERT_TRUE(TextFile::Write(path, "second\n", why)) << why;
  EXPECT_EQ(ReadAll(path), "second\n");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"level.json"}) << "no temporary file is left";

  // No temporary file can be made (a file stands where the folder would be): an error.
  const std::string under = (folder / "level.json" / "inside.json").string();
  EXPECT_FALSE(TextFile::Write(under, "third\n", why));
  EXPECT_EQ(why.rfind("cannot be written: ", 0), 0u) << why;
  EXPECT_EQ(ReadAll(path), "second\n");

  // A folder where the file belongs is refused, left as it is, with nothing beside it.
  const fs::path other = dir.Path() / "folder";
  fs::create_directories(other / "inside");
  EXPECT_FALSE(TextFile::Write(other.string(), "x", why));
  EXPECT_EQ(why, "is a folder, not a file");
  EXPECT_TRUE(fs::is_directory(other / "inside"));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"deep", "folder"}));
}

// Two editors saving one file at once: each write is whole, the file is always one of them,
// and neither fails for the other (a shared temporary name made empty and mixed files).
TEST(TextFileTest, TwoWritersOfOneFileNeverMixNorFail) {
  TempDir dir;
  const std::string path = (dir.Path() / "level.json").string();
  const std::string texts[2] = {std::string(200000, 'a') + "\n", std::string(150000, 'b') + "\n"};
  std::string why;
  ASSERT_TRUE(TextFile::Write(path, texts[0], why));
  const TwoWritersResult r = RunTwoWriters(
      path, 100,
      [&](int which) {
        std::string error;
        return TextFile::Write(path, texts[which], error);
      },
      [&](const std::string& read) { return read == texts[0] || read == texts[1]; });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.broken, 0);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"level.json"});
}

// Two copies taking the first free name at once (replays/level-001-K, my-level-N) get a name
// each, every file holds the text made for its own name, and none is written over.
TEST(TextFileTest, NewFilesTakeDistinctFreeNamesWhateverRunsBeside) {
  TempDir dir;
  std::string why;
  ASSERT_TRUE(TextFile::Write((dir.Path() / "level-2.json").string(), "kept\n", why));
  auto pathOf = [&](int n) { return (dir.Path() / ("level-" + std::to_string(n) + ".json")).string(); };
  auto textOf = [](const std::string& path) { return path + "\n"; };
  std::vector<std::string> taken[2];
  auto saver = [&](int who) {
    for (int i = 0; i < 40; ++i) {
      std::string error;
      taken[who].push_back(TextFile::WriteNew(pathOf, textOf, error));
    }
  };
  std::thread a(saver, 0), b(saver, 1);
  a.join();
  b.join();
  std::set<std::string> all;
  for (const auto& list : taken)
    for (const std::string& p : list) {
      EXPECT_FALSE(p.empty());
      EXPECT_TRUE(all.insert(p).second) << p << " was taken twice";
      EXPECT_EQ(ReadAll(p), p + "\n");
    }
  EXPECT_EQ(all.size(), 80u);
  EXPECT_EQ(all.count(pathOf(2)), 0u);
  EXPECT_EQ(ReadAll(pathOf(2)), "kept\n");
  EXPECT_EQ(all.count(pathOf(81)), 1u) << "the first free names, 1 and 3 to 81";
  EXPECT_EQ(Names(dir.Path()).size(), 81u) << "no temporary file is left";
}

// Writes `text` through what the draft hands out, as giflib writes through a descriptor it
// closes itself.
bool WriteThroughHand(const FileDraft& draft, const std::string& text) {
  const int fd = draft.Hand();
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, std::min<size_t>(text.size() - done, 4096));
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

TEST(TextFileTest, AFileWrittenInPiecesIsPutInPlaceWholeOrNotAtAll) {
  TempDir dir;
  const fs::path folder = dir.Path() / "made";
  const std::string path = (folder / "throw.gif").string();
  std::string why;
  {
    FileDraft draft;
    ASSERT_TRUE(draft.Open(path, why)) << why;  // its folder is made
    EXPECT_TRUE(TextFile::IsTemporary(draft.Temporary())) << draft.Temporary();
    ASSERT_TRUE(WriteThroughHand(draft, "GIF89a"));
    ASSERT_TRUE(WriteThroughHand(draft, std::string(10000, 'x')));
    EXPECT_FALSE(fs::exists(path)) << "nothing is in place before the commit";
    ASSERT_TRUE(draft.Commit(why)) << why;
    EXPECT_FALSE(draft.Commit(why)) << "a draft commits once";
  }
  EXPECT_EQ(ReadAll(path), "GIF89a" + std::string(10000, 'x'));
  {
    FileDraft dropped;
    ASSERT_TRUE(dropped.Open(path, why)) << why;
    ASSERT_TRUE(WriteThroughHand(dropped, "half"));
  }
  EXPECT_EQ(ReadAll(path), "GIF89a" + std::string(10000, 'x')) << "a draft gone without a commit changes nothing";
  EXPECT_EQ(Names(folder), std::vector<std::string>{"throw.gif"}) << "no temporary file is left";

  FileDraft closed;
  EXPECT_EQ(closed.Hand(), -1);
  EXPECT_FALSE(closed.Commit(why));
  FileDraft onFolder;
  EXPECT_FALSE(onFolder.Open(folder.string(), why));
  EXPECT_EQ(why, "is a folder, not a file");
}

TEST(TextFileTest, AReplacedFileKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.Write("level.json", "{}\n");
  // A level of the content folder is everyone's to read; a player's own may be theirs alone.
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                               fs::perms::owner_read | fs::perms::owner_write}) {
    fs::permissions(path, mode);
    std::string why;
    ASSERT_TRUE(TextFile::Write(path, "{\"a\":1}\n", why)) << why;
    EXPECT_EQ(fs::status(path).permissions(), mode);
    FileDraft draft;
    ASSERT_TRUE(draft.Open(path, why)) << why;
    ASSERT_TRUE(draft.Commit(why)) << why;
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
}

// Two exports of one picture at once: the file is always one of them, whole.
TEST(TextFileTest, TwoDraftsOfOneFileNeverMixNorFail) {
  TempDir dir;
  const std::string path = (dir.Path() / "throw.gif").string();
  const std::string texts[2] = {std::string(300000, 'a'), std::string(200000, 'b')};
  const TwoWritersResult r = RunTwoWriters(
      path, 40,
      [&](int which) {
        FileDraft draft;
        std::string error;
        // In pieces, as frames come, so that the two writers' writes interleave.
        bool ok = draft.Open(path, error);
        for (size_t at = 0; ok && at < texts[which].size(); at += 50000)
          ok = WriteThroughHand(draft, texts[which].substr(at, 50000));
        return ok && draft.Commit(error);
      },
      [&](const std::string& read) { return read == texts[0] || read == texts[1]; });
  EXPECT_EQ(r.failures, 0);
  EXPECT_EQ(r.broken, 0);
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"throw.gif"});
}

TEST(TextFileTest, StaleTemporariesOfKilledWritesAreRemovedAndFreshOnesKept) {
  EXPECT_TRUE(TextFile::IsTemporary("/data/levels/my-level-1.json.Ab3dE9.tmp"));
  EXPECT_FALSE(TextFile::IsTemporary("/data/levels/my-level-1.json"));
  EXPECT_FALSE(TextFile::IsTemporary("notes.tmp"));
  TempDir dir;
  const std::string stale = dir.Write("my-level-1.json.Ab3dE9.tmp", "half");
  const std::string fresh = dir.Write("my-level-2.json.Zz9yX8.tmp", "being written");
  const std::string level = dir.Write("my-level-3.json", "{}");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(10));
  fs::last_write_time(level, fs::file_time_type::clock::now() - std::chrono::minutes(10));
  EXPECT_EQ(TextFile::RemoveStaleTemporaries(dir.Path().string()), 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh)) << "another copy may be writing it";
  EXPECT_TRUE(fs::exists(level));
  EXPECT_EQ(TextFile::RemoveStaleTemporaries((dir.Path() / "none").string()), 0);
}
}  // namespace
