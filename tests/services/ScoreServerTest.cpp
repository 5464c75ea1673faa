// The score server's client against the loopback stand-in: a win goes from sending to checked
// to its rank; with no answer it waits in the queue and a later run sends it under the same
// key; a lost answer resent is one submission; refusals say why and are not sent again; a
// refused identity is made anew; boards give the top and the player's own rank. The player's
// token never reaches the log or the trace.
#include "platform/sdk/ScoreServer.h"

#include <filesystem>

#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "tests/common/LoopbackServices.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;
using Phase = ScoreServer::Phase;

std::string Win(int64_t score = 12500, const char* result = "won") {
  return nlohmann::json{{"replay", 2}, {"level", 1}, {"result", result}, {"score", score}, {"stars", 2}}.dump();
}

class ScoreServerTest : public LoopbackTest {
 protected:
  ScoreServerTest() {
    Trace::OpenSink([this](std::string_view line) { trace += std::string(line) + "\n"; });
    Start();
  }
  ~ScoreServerTest() override {
    Trace::Close();
    // The game's connections close before the server stops, which would wait out their keep-alive.
    host.reset();
  }

  // A run of the game on `data`: the old host and its client go without a word, as when the
  // process is killed.
  void Start(const fs::path& data = {}) {
    host.reset();
    host = std::make_unique<Host>();
    HttpLimits limits;
    limits.TotalTimeoutMs = 300;  // so a slow server's answer is lost, not awaited
    host->AddSystem<HttpClient>(limits);
    ScoreServer::Options options;
    options.BaseUrl = server.BaseUrl() + "/";
    options.DataDir = (data.empty() ? dir.Path() : data).string();
    options.PollSeconds = 0.05;
    options.FirstRetrySeconds = 0.05;
    options.MaxRetrySeconds = 0.2;
    scores = &host->AddSystem<ScoreServer>(options);
  }
  bool Reaches(const std::string& key, Phase phase, double seconds = 5) {
    return RunUntil([&] { return scores->StatusOf(key).State == phase; }, seconds);
  }
  std::vector<std::string> KeysSent() const {
    std::vector<std::string> keys;
    for (const RecordedRequest& r : server.Requests())
      if (r.Path == "/v1/scores") keys.push_back(r.Key);
    return keys;
  }
  size_t Queued() const { return ScoreQueue((dir.Path() / "scores").string()).Keys().size(); }

  TempDir dir;
  ScoreServer* scores = nullptr;
  std::string trace;
};

TEST_F(ScoreServerTest, AWinIsSentCheckedAndRanked) {
  server.SetScoreVerdict({.State = "verified", .Looks = 2});
  const std::string key = scores->Submit(Win());
  EXPECT_EQ(scores->StatusOf(key).State, Phase::Sending);
  ASSERT_TRUE(Reaches(key, Phase::Checking)) << log.AllErrors();
  ASSERT_TRUE(RunUntil([&] { return scores->StatusOf(key).Rank == 1; })) << log.AllErrors();
  EXPECT_EQ(scores->StatusOf(key).State, Phase::Verified);
  EXPECT_EQ(scores->StatusOf(key).Board, "game-1");
  EXPECT_EQ(scores->StatusOf("another").State, Phase::Unknown);

  EXPECT_EQ(server.CountRequests("/v1/players"), 1u);
  EXPECT_EQ(KeysSent(), std::vector<std::string>{key});
  EXPECT_EQ(Queued(), 0u) << "a win the server has leaves the queue";
  // The identity is the owner's alone, and its token travels only in the header.
  const fs::path identity = dir.Path() / "player.json";
  ASSERT_TRUE(fs::exists(identity));
  EXPECT_EQ(fs::status(identity).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::string token;
  for (const RecordedRequest& r : server.Requests())
    if (r.Path == "/v1/scores") token = r.Authorization.substr(7);
  ASSERT_EQ(token.size(), 64u);
  EXPECT_EQ(trace.find(token), std::string::npos);
  for (const auto& lines : {log.infos, log.errors})
    for (const std::string& line : lines) EXPECT_EQ(line.find(token), std::string::npos) << line;
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(ScoreServerTest, WithNoAnswerTheWinWaitsAndALaterRunSendsItUnderItsKey) {
  const int port = server.Port();
  server.Stop();
  const std::string key = scores->Submit(Win());
  ASSERT_TRUE(Reaches(key, Phase::Queued));
  RunFor(0.5);  // retries back off, and say nothing more
  EXPECT_EQ(Queued(), 1u);
  int lines = 0;
  for (const std::string& e : log.errors) lines += e.rfind("SCORES: ", 0) == 0;
  EXPECT_EQ(lines, 1) << log.AllErrors();

  // The game ends; the next run finds the server up.
  ASSERT_TRUE(server.Start(port));
  Start();
  ASSERT_TRUE(RunUntil([&] { return Queued() == 0 && server.Submissions() == 1; })) << log.AllErrors();
  EXPECT_EQ(KeysSent(), std::vector<std::string>{key});
}

TEST_F(ScoreServerTest, AnAnswerLostOnTheWayIsResentAsTheSameSubmission) {
  server.SetFault("scores", {.Kind = FaultKind::Slow, .DelayMs = 600});
  const std::string key = scores->Submit(Win());
  ASSERT_TRUE(Reaches(key, Phase::Queued));
  ASSERT_TRUE(RunUntil([&] { return server.Submissions() == 1; })) << "the server took it; the game never heard";
  server.SetFault("scores", {});
  ASSERT_TRUE(Reaches(key, Phase::Verified)) << log.AllErrors();
  const std::vector<std::string> sent = KeysSent();
  EXPECT_GE(sent.size(), 2u);
  for (const std::string& k : sent) EXPECT_EQ(k, key) << "every retry under the win's one key";
  EXPECT_EQ(server.Submissions(), 1u);
}

TEST_F(ScoreServerTest, WhatTheServerAnswersDecidesWhetherTheWinIsKept) {
  struct Case {
    const char* name;
    Fault fault;
    ScoreVerdict verdict;
    std::string replay;
    Phase phase;
    std::string reason;
    bool kept;  // still queued, to be sent again
  };
  const Case cases[] = {
      {"played again, another score", {}, {"refused", "another-score", 1}, Win(), Phase::Refused, "another-score", false},
      {"a lost level is no win", {}, {}, Win(100, "lost"), Phase::Refused, "not-a-win", false},
      {"over a bound", {.Kind = FaultKind::HttpError, .Status = 413}, {}, Win(), Phase::Refused, "HTTP 413", false},
      {"the server failing", {.Kind = FaultKind::HttpError, .Status = 503}, {}, Win(), Phase::Queued, "", true},
      {"too many requests", {.Kind = FaultKind::HttpError, .Status = 429}, {}, Win(), Phase::Queued, "", true},
      {"an answer that is no JSON", {.Kind = FaultKind::BadJson}, {}, Win(), Phase::Queued, "", true},
      {"an answer of another shape", {.Kind = FaultKind::JsonArray}, {}, Win(), Phase::Queued, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault("scores", c.fault);
    server.SetScoreVerdict(c.verdict);
    const std::string key = scores->Submit(c.replay);
    ASSERT_TRUE(Reaches(key, c.phase)) << log.AllErrors();
    EXPECT_EQ(scores->StatusOf(key).Reason, c.reason);
    EXPECT_EQ(Queued(), c.kept ? 1u : 0u);
    const size_t sent = KeysSent().size();
    RunFor(0.4);
    EXPECT_EQ(KeysSent().size() > sent, c.kept) << "only a win kept is sent again";
    // Put right for the next case: the kept win goes through.
    server.SetFault("scores", {});
    server.SetScoreVerdict({});
    ASSERT_TRUE(RunUntil([&] { return Queued() == 0; }));
    server.ClearRecords();
  }
}

TEST_F(ScoreServerTest, AnIdentityTheServerDoesNotKnowIsMadeAnew) {
  const std::string stale = ScoreAnswers::PlayerText({std::string(32, '0'), std::string(64, '1')});
  dir.Write("player.json", stale);
  Start();
  ASSERT_TRUE(scores->HasIdentity());
  const std::string key = scores->Submit(Win());
  ASSERT_TRUE(Reaches(key, Phase::Verified)) << log.AllErrors();
  EXPECT_EQ(server.CountRequests("/v1/players"), 1u);
  EXPECT_NE(ReadAll(dir.Path() / "player.json"), stale);
}

TEST_F(ScoreServerTest, ABoardGivesItsTopAndThePlayersOwnRank) {
  TempDir other;
  const std::string first = scores->Submit(Win(9000));
  ASSERT_TRUE(RunUntil([&] { return scores->StatusOf(first).Rank == 1; }));
  Start(other.Path());
  const std::string second = scores->Submit(Win(12000));
  ASSERT_TRUE(RunUntil([&] { return scores->StatusOf(second).Rank == 1; }));

  scores->RequestBoard("game-1");
  EXPECT_TRUE(scores->Board().Loading);
  ASSERT_TRUE(RunUntil([&] { return !scores->Board().Loading; }));
  const ScoreServer::BoardView& board = scores->Board();
  ASSERT_EQ(board.Top.size(), 2u) << board.Error;
  EXPECT_EQ(board.Top[0].Score, 12000);
  EXPECT_EQ(board.Top[1].Score, 9000);
  ASSERT_TRUE(board.Mine);
  EXPECT_EQ(board.Mine->Rank, 1);

  Start();  // the first player again
  scores->RequestBoard("game-1");
  ASSERT_TRUE(RunUntil([&] { return !scores->Board().Loading; }));
  ASSERT_TRUE(scores->Board().Mine);
  EXPECT_EQ(scores->Board().Mine->Rank, 2);

  server.ClearRecords();
  scores->RequestBoard("../players");
  EXPECT_FALSE(scores->Board().Loading);
  EXPECT_FALSE(scores->Board().Error.empty());
  RunFor(0.1);
  EXPECT_TRUE(server.Requests().empty()) << "a name that is no board is never put in a URL";
}
}  // namespace
