// The queue of wins waiting for the score server: what it refuses, the order it gives, what it
// leaves alone in its folder, and two copies of the game adding to one folder at once.
#include "platform/sdk/ScoreQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "tests/common/TestHost.h"

namespace {
namespace fs = std::filesystem;

TEST(ScoreQueueTest, RefusesWhatCannotBeSentAndKeepsNothingOfIt) {
  struct Case {
    const char* name;
    std::string key;
    size_t replayBytes;
    const char* why;
  };
  const Case cases[] = {
      {"an empty key", "", 10, "key"},
      {"a key with a slash", "../x", 10, "key"},
      {"a key with a line break", "a\nb", 10, "key"},
      {"a key over 64 bytes", std::string(65, 'k'), 10, "key"},
      {"a replay over the bound", "big", ScoreQueue::MaxReplayBytes + 1, "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScoreQueue queue((dir.Path() / "scores").string());
    std::string why;
    EXPECT_FALSE(queue.Add(c.key, std::string(c.replayBytes, 'r'), why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(queue.Keys().empty());
  }
}

TEST(ScoreQueueTest, GivesWinsOldestFirstAndSurvivesARestart) {
  TempDir dir;
  const std::string folder = (dir.Path() / "scores").string();
  std::vector<std::string> keys;
  {
    ScoreQueue queue(folder);
    for (int i = 0; i < 3; ++i) {
      keys.push_back(ScoreQueue::NewKey());
      std::string why;
      ASSERT_TRUE(queue.Add(keys.back(), "replay " + std::to_string(i), why)) << why;
      // Told apart by their times even on a file system that keeps them coarsely.
      fs::last_write_time(fs::path(folder) / (keys.back() + ScoreQueue::Suffix),
                          fs::file_time_type::clock::now() - std::chrono::hours(3 - i));
    }
  }
  // What is not a queued win stays where it is, unread: a write under way, another file.
  dir.Write("scores/" + keys[0] + ".replay.Ab12Cd.tmp", "half");
  dir.Write("scores/notes.txt", "mine");
  dir.Write("scores/bad key.replay", "x");
  ScoreQueue again(folder);
  EXPECT_EQ(again.Keys(), keys);
  std::string replay, why;
  ASSERT_TRUE(again.Read(keys[1], replay, why)) << why;
  EXPECT_EQ(replay, "replay 1");
  again.Remove(keys[0]);
  again.Remove(keys[0]);  // gone already: the other copy of the game sent it
  EXPECT_EQ(again.Keys(), std::vector<std::string>(keys.begin() + 1, keys.end()));
  EXPECT_TRUE(fs::exists(dir.Path() / "scores/notes.txt"));
}

TEST(ScoreQueueTest, IsBoundedAndSaysSo) {
  TempDir dir;
  ScoreQueue queue((dir.Path() / "scores").string());
  std::string why;
  for (size_t i = 0; i < ScoreQueue::MaxEntries; ++i) ASSERT_TRUE(queue.Add(ScoreQueue::NewKey(), "r", why)) << why;
  EXPECT_FALSE(queue.Add(ScoreQueue::NewKey(), "r", why));
  EXPECT_NE(why.find("holds"), std::string::npos) << why;
  EXPECT_EQ(queue.Keys().size(), ScoreQueue::MaxEntries);
}

TEST(ScoreQueueTest, TwoCopiesAddingAtOnceLoseNoWin) {
  TempDir dir;
  const std::string folder = (dir.Path() / "scores").string();
  constexpr int PerCopy = 40;
  std::vector<std::string> added[2];
  auto copy = [&](int which) {
    ScoreQueue queue(folder);  // each copy of the game has its own
    for (int i = 0; i < PerCopy; ++i) {
      std::string key = ScoreQueue::NewKey(), why;
      if (queue.Add(key, "win " + key, why)) added[which].push_back(key);
    }
  };
  std::thread a(copy, 0), b(copy, 1);
  a.join();
  b.join();
  ASSERT_EQ(added[0].size() + added[1].size(), 2u * PerCopy);
  ScoreQueue queue(folder);
  const std::vector<std::string> keys = queue.Keys();
  std::set<std::string> expected(added[0].begin(), added[0].end());
  expected.insert(added[1].begin(), added[1].end());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), expected);
  for (const std::string& key : keys) {
    std::string replay, why;
    ASSERT_TRUE(queue.Read(key, replay, why)) << why;
    EXPECT_EQ(replay, "win " + key) << "each file is its own win, whole";
  }
}
}  // namespace
