// The shared levels' client against the loopback stand-in: a level shared is proven and
// published, listed a page at a time, downloaded into community/ and rated once; what the
// server refuses says why.
#include "platform/sdk/CommunityLevels.h"

#include <filesystem>

#include "platform/net/HttpClient.h"
#include "platform/sdk/ScoreServer.h"
#include "tests/common/LoopbackServices.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
using Phase = CommunityLevels::Share::Phase;

std::string LevelFile(int n) { return "{\"name\":\"Planks" + std::to_string(n) + "\",\"components\":[]}"; }

class CommunityLevelsTest : public LoopbackTest {
 protected:
  CommunityLevelsTest() { Start(dir.Path()); }
  ~CommunityLevelsTest() override { host.reset(); }

  void Start(const fs::path& data) {
    host.reset();
    host = std::make_unique<Host>();
    host->AddSystem<HttpClient>();
    ScoreServer::Options scores;
    scores.BaseUrl = server.BaseUrl();
    scores.DataDir = data.string();
    scores.FirstRetrySeconds = 0.05;
    scores.IdleSeconds = 600;  // an empty queue is not looked at again in a test's time
    host->AddSystem<ScoreServer>(scores);
    CommunityLevels::Options options;
    options.BaseUrl = server.BaseUrl();
    options.DataDir = data.string();
    options.PollSeconds = 0.05;
    options.PageSize = 2;
    levels = &host->AddSystem<CommunityLevels>(options);
  }
  bool Shared(const std::string& name, Phase phase) {
    return RunUntil([&] { return levels->ShareOf(name).State == phase; });
  }
  bool Listed(CommunityLevels::Order order, int page) {
    levels->RequestPage(order, page);
    return RunUntil([&] { return !levels->List().Loading; });
  }

  TempDir dir;
  CommunityLevels* levels = nullptr;
};

TEST_F(CommunityLevelsTest, ASharedLevelIsProvenPublishedListedDownloadedAndRatedOnce) {
  Frames(3);  // the game has been running a while: the empty queue of wins has been looked at
  levels->ShareLevel("planks", LevelFile(1), "Two Planks");
  EXPECT_EQ(levels->ShareOf("planks").State, Phase::Waiting) << "the upload waits for the player's identity";
  ASSERT_TRUE(Shared("planks", Phase::Proving)) << log.AllErrors();
  ASSERT_TRUE(Shared("planks", Phase::Published)) << log.AllErrors();
  const std::string id = levels->ShareOf("planks").Id;
  for (const RecordedRequest& r : server.Requests()) {
    if (r.Path == "/v1/levels" && r.Method == "POST") {
      EXPECT_EQ(r.Body, LevelFile(1)) << "the file as saved";
    }
  }

  for (int n = 2; n <= 3; ++n) {
    levels->ShareLevel("l" + std::to_string(n), LevelFile(n), "L" + std::to_string(n));
    ASSERT_TRUE(Shared("l" + std::to_string(n), Phase::Published));
  }
  // Newest first, two a page.
  ASSERT_TRUE(Listed(CommunityLevels::Order::Newest, 0));
  ASSERT_EQ(levels->List().Levels.size(), 2u) << levels->List().Error;
  EXPECT_EQ(levels->List().Levels[0].Title, "L3");
  ASSERT_TRUE(Listed(CommunityLevels::Order::Newest, 1));
  ASSERT_EQ(levels->List().Levels.size(), 1u);
  EXPECT_EQ(levels->List().Levels[0].Title, "Two Planks");
  EXPECT_EQ(levels->List().Levels[0].Id, id);

  levels->Download(id);
  ASSERT_TRUE(RunUntil([&] { return !levels->Downloaded().Loading; }));
  ASSERT_EQ(levels->Downloaded().Result, (dir.Path() / "community" / (id + ".json")).string()) << levels->Downloaded().Error;
  EXPECT_EQ(ReadAll(levels->Downloaded().Result), LevelFile(1));
  EXPECT_FALSE(fs::exists(dir.Path() / "my-levels")) << "not among the player's own";

  levels->Rate(id, 4);
  ASSERT_TRUE(RunUntil([&] { return !levels->Rated().Loading; }));
  EXPECT_EQ(levels->Rated().Result, "rated");
  levels->Rate(id, 5);
  ASSERT_TRUE(RunUntil([&] { return !levels->Rated().Loading; }));
  EXPECT_EQ(levels->Rated().Result, "already-rated");
  ASSERT_TRUE(Listed(CommunityLevels::Order::Rated, 0));
  ASSERT_FALSE(levels->List().Levels.empty());
  EXPECT_EQ(levels->List().Levels[0].Id, id) << "the one rated comes first";
  EXPECT_DOUBLE_EQ(levels->List().Levels[0].Rating, 4);
}

TEST_F(CommunityLevelsTest, WhatCannotBeDoneSaysWhyAndSendsNothingUnsafe) {
  server.SetScoreVerdict({.State = "refused", .Reason = "not-winnable"});
  levels->ShareLevel("hard", LevelFile(1), "Hard");
  ASSERT_TRUE(Shared("hard", Phase::Refused));
  EXPECT_EQ(levels->ShareOf("hard").Reason, "not-winnable");

  levels->ShareLevel("junk", "not a level", "Junk");
  ASSERT_TRUE(Shared("junk", Phase::Refused));
  EXPECT_EQ(levels->ShareOf("junk").Reason, "bad-level");

  levels->ShareLevel("huge", std::string((1u << 20) + 1, ' '), "Huge");
  EXPECT_EQ(levels->ShareOf("huge").State, Phase::Refused) << "over the server's bound, refused before it is sent";

  server.ClearRecords();
  levels->Download("../../etc/passwd");
  EXPECT_FALSE(levels->Downloaded().Error.empty());
  levels->Rate("level1", 9);
  EXPECT_EQ(levels->Rated().Error, "bad-rating");
  RunFor(0.1);
  EXPECT_TRUE(server.Requests().empty());

  levels->Download("level404");
  ASSERT_TRUE(RunUntil([&] { return !levels->Downloaded().Loading; }));
  EXPECT_FALSE(levels->Downloaded().Error.empty());
  EXPECT_FALSE(fs::exists(dir.Path() / "community" / "level404.json"));
  server.SetFault("levels", {.Kind = FaultKind::JsonArray});
  ASSERT_TRUE(Listed(CommunityLevels::Order::Newest, 0));
  EXPECT_FALSE(levels->List().Error.empty());
  EXPECT_TRUE(levels->List().Levels.empty());
}
}  // namespace
