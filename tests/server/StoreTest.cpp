// The server's store on a temporary SQLite file: its migrations (a fresh file, one reopened,
// one from a newer server, one that is no database, one a migration fails on), the claims of
// jobs by two connections at once, submissions that a retry does not double, the ranks of a
// board, rate windows and analytics batches counted once.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/SqlStore.h"
#include "tests/common/TestHost.h"

namespace {

class StoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqlStore> Open(std::string* error = nullptr) {
    std::string why;
    std::unique_ptr<SqlDatabase> db = SqlDatabase::OpenSqlite(file, 5000, why);
    std::unique_ptr<SqlStore> store = db ? SqlStore::Open(std::move(db), why) : nullptr;
    if (error) {
      *error = why;
    } else {
      EXPECT_TRUE(store) << why;
    }
    return store;
  }
  // Runs one statement on the file, as another program would.
  void Sql(const std::string& statement) {
    std::string why;
    std::unique_ptr<SqlDatabase> db = SqlDatabase::OpenSqlite(file, 5000, why);
    ASSERT_TRUE(db) << why;
    ASSERT_TRUE(db->Run(statement, {}, nullptr, why)) << why;
  }
  // A player with a made-up token hash.
  std::string AddPlayer(Store& store, const std::string& id, const std::string& name = "") {
    EXPECT_TRUE(store.AddPlayer(id, "hash-of-" + id, 1000)) << store.Error();
    if (!name.empty()) {
      EXPECT_TRUE(store.SetName(id, name));
    }
    return id;
  }
  Submission Score(const std::string& player, const std::string& clientId, int64_t score, const std::string& board = "b") {
    Submission s;
    s.Player = player;
    s.ClientId = clientId;
    s.Board = board;
    s.Replay = "{\"replay\":2}";
    s.Score = score;
    s.Stars = 3;
    s.CreatedAt = 2000;
    return s;
  }

  TempDir dir;
  std::string file = (dir.Path() / "server.db").string();
};

TEST_F(StoreTest, MigratesAFreshFileAndReopensItAsItIs) {
  {
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SchemaVersion(), 1);
    AddPlayer(*store, "p1", "Ana");
  }
  auto again = Open();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->SchemaVersion(), 1);
  ASSERT_TRUE(again->PlayerById("p1"));
  EXPECT_EQ(again->PlayerById("p1")->Name, "Ana");
  ASSERT_TRUE(again->PlayerByToken("hash-of-p1"));
  EXPECT_FALSE(again->PlayerByToken("p1")) << "a player is found by the hash of their token only";
}

TEST_F(StoreTest, RefusesADatabaseItCannotMigrate) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    const char* says;
  } cases[] = {
      {"one a newer server migrated",
       [this] {
         Open();
         Sql("INSERT INTO schema_migrations (version, applied_at) VALUES (99, 0)");
       },
       "schema version 99, newer than this server's 1"},
      {"a file that is no database", [this] { dir.Write("server.db", std::string(8192, 'x')); },
       "file is not a database"},
      {"one whose tables clash with the first migration",
       [this] { Sql("CREATE TABLE players (something TEXT)"); }, "migration 1 fails: table players already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    c.prepare();
    std::string error;
    EXPECT_FALSE(Open(&error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // A failed migration leaves nothing of itself behind: the version is still none.
  std::string why;
  auto db = SqlDatabase::OpenSqlite(file, 5000, why);
  std::vector<SqlRow> rows;
  ASSERT_TRUE(db->Run("SELECT COUNT(*) FROM schema_migrations", {}, &rows, why)) << why;
  EXPECT_EQ(rows[0].Int(0), 0);
  ASSERT_TRUE(db->Run("SELECT COUNT(*) FROM sqlite_master WHERE name = 'jobs'", {}, &rows, why));
  EXPECT_EQ(rows[0].Int(0), 0) << "the migration's earlier statements were rolled back";
}

TEST_F(StoreTest, ValuesAreBoundNeverSpliced) {
  auto store = Open();
  const std::string hostile = "x'); DROP TABLE players; --";
  AddPlayer(*store, "p1");
  ASSERT_TRUE(store->SetName("p1", hostile));
  EXPECT_EQ(store->PlayerById("p1")->Name, hostile);
  EXPECT_FALSE(store->PlayerById(hostile));
  std::string why;
  auto db = SqlDatabase::OpenSqlite(file, 5000, why);
  EXPECT_FALSE(db->Run("SELECT 1; DROP TABLE players", {}, nullptr, why)) << "a second statement never runs";
  EXPECT_EQ(why, "one statement at a time");
  EXPECT_FALSE(db->Run("SELECT $1", {}, nullptr, why)) << "a parameter left unbound is an error, not a NULL";
  EXPECT_TRUE(store->PlayerById("p1"));
}

TEST_F(StoreTest, ARetriedSubmissionIsTheFirstOne) {
  auto store = Open();
  AddPlayer(*store, "p1");
  AddPlayer(*store, "p2");
  Submission first = Score("p1", "k1", 500);
  bool fresh = false;
  ASSERT_TRUE(store->Submit(first, fresh)) << store->Error();
  EXPECT_TRUE(fresh);
  // The retry, even with another body, is the first submission, untouched.
  Submission retry = Score("p1", "k1", 999999);
  ASSERT_TRUE(store->Submit(retry, fresh));
  EXPECT_FALSE(fresh);
  EXPECT_EQ(retry.Id, first.Id);
  EXPECT_EQ(retry.Score, 500);
  // Another player's key of the same text is theirs.
  Submission other = Score("p2", "k1", 700);
  ASSERT_TRUE(store->Submit(other, fresh));
  EXPECT_TRUE(fresh);
  EXPECT_NE(other.Id, first.Id);
  // One job each, not three.
  std::set<std::string> subjects;
  while (auto job = store->Claim("w", 3000, 0)) subjects.insert(job->Subject);
  EXPECT_EQ(subjects, (std::set<std::string>{first.Id, other.Id}));
}

TEST_F(StoreTest, TwoConnectionsNeverClaimOneJob) {
  auto a = Open();
  auto b = Open();
  AddPlayer(*a, "p1");
  constexpr int Jobs = 40;
  for (int i = 0; i < Jobs; ++i) {
    Submission s = Score("p1", "k" + std::to_string(i), i);
    bool fresh = false;
    ASSERT_TRUE(a->Submit(s, fresh));
  }
  std::vector<std::string> seenA, seenB;
  auto drain = [](SqlStore& store, const std::string& worker, std::vector<std::string>& seen) {
    while (auto job = store.Claim(worker, 5000, 0)) seen.push_back(job->Id);
  };
  std::thread ta(drain, std::ref(*a), "a", std::ref(seenA));
  std::thread tb(drain, std::ref(*b), "b", std::ref(seenB));
  ta.join();
  tb.join();
  std::set<std::string> all(seenA.begin(), seenA.end());
  all.insert(seenB.begin(), seenB.end());
  EXPECT_EQ(all.size(), seenA.size() + seenB.size()) << "no job was claimed twice";
  EXPECT_EQ(all.size(), size_t{Jobs}) << "and every job was claimed";
}

TEST_F(StoreTest, AClaimIsTakenOverWhenStaleAndAJobCanBeRetried) {
  auto store = Open();
  AddPlayer(*store, "p1");
  Submission s = Score("p1", "k", 1);
  bool fresh = false;
  ASSERT_TRUE(store->Submit(s, fresh));
  const auto first = store->Claim("dead", 1000, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Attempts, 1);
  EXPECT_FALSE(store->Claim("live", 2000, 500)) << "a claim newer than the stale bound is left alone";
  const auto taken = store->Claim("live", 3000, 1500);
  ASSERT_TRUE(taken) << "a claim older than the bound is its dead worker's";
  EXPECT_EQ(taken->Id, first->Id);
  EXPECT_EQ(taken->Attempts, 2);
  ASSERT_TRUE(store->RetryJob(taken->Id));
  const auto again = store->Claim("live", 4000, 0);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Attempts, 3);
  ASSERT_TRUE(store->FinishJob(again->Id));
  EXPECT_FALSE(store->Claim("live", 10000000, 9999999)) << "a finished job is never claimed again";
}

TEST_F(StoreTest, ARenewedClaimIsKeptAndOnlyItsWorkerRenewsIt) {
  auto store = Open();
  AddPlayer(*store, "p1");
  for (const char* key : {"a", "b"}) {
    Submission s = Score("p1", key, 1);
    bool fresh = false;
    ASSERT_TRUE(store->Submit(s, fresh));
  }
  const auto counts = [&] {
    const std::optional<JobCounts> c = store->CountJobs();
    EXPECT_TRUE(c) << store->Error();
    return c ? std::make_pair(c->Queued, c->Running) : std::make_pair(int64_t{-1}, int64_t{-1});
  };
  EXPECT_EQ(counts(), std::make_pair(int64_t{2}, int64_t{0}));
  const auto job = store->Claim("w1", 1000, 0);
  ASSERT_TRUE(job);
  EXPECT_EQ(counts(), std::make_pair(int64_t{1}, int64_t{1}));
  EXPECT_FALSE(store->Renew(job->Id, "w2", 5000)) << "another worker's claim is not renewed";
  EXPECT_TRUE(store->Renew(job->Id, "w1", 5000));
  // Stale by its first claim, fresh by its renewal: the other job is the one taken.
  const auto other = store->Claim("w2", 6000, 2000);
  ASSERT_TRUE(other);
  EXPECT_NE(other->Id, job->Id);
  EXPECT_FALSE(store->Claim("w3", 7000, 2000)) << "a renewed claim is not a dead worker's";
  const auto taken = store->Claim("w3", 9000, 5500);
  ASSERT_TRUE(taken) << "once renewals stop, the claim goes stale";
  EXPECT_EQ(taken->Id, job->Id);
  EXPECT_FALSE(store->Renew(job->Id, "w1", 9500)) << "a claim taken over is no longer the first worker's";
  ASSERT_TRUE(store->FinishJob(taken->Id));
  EXPECT_FALSE(store->Renew(taken->Id, "w3", 9600)) << "a finished job has no claim";
  EXPECT_EQ(counts(), std::make_pair(int64_t{0}, int64_t{1}));
}

TEST_F(StoreTest, ABoardRanksEachPlayersBestVerifiedScore) {
  auto store = Open();
  const struct {
    const char* player;
    int64_t score;
    int64_t at;
    bool verified;
  } plays[] = {
      {"ana", 800, 10, true},  {"bo", 900, 20, true},   {"cy", 800, 5, true},  // cy made 800 first
      {"ana", 700, 30, true},                                                   // lower: ana keeps 800
      {"dee", 5000, 40, false},                                                 // refused: never on the board
      {"bo", 950, 50, true},                                                    // higher: bo's best is now 950
  };
  int n = 0;
  for (const auto& p : plays) {
    if (!store->PlayerById(p.player)) AddPlayer(*store, p.player, std::string(p.player) + "!");
    Submission s = Score(p.player, "k" + std::to_string(n++), p.score);
    bool fresh = false;
    ASSERT_TRUE(store->Submit(s, fresh));
    ASSERT_TRUE(store->FinishSubmission(s.Id, p.verified, p.verified ? "" : "another-score: no", p.at));
  }
  const std::vector<BoardEntry> board = store->Board("b", 0, 10);
  ASSERT_EQ(board.size(), 3u);
  const struct {
    int64_t rank;
    const char* player;
    int64_t score;
  } expected[] = {{1, "bo", 950}, {2, "cy", 800}, {3, "ana", 800}};
  for (size_t i = 0; i < board.size(); ++i) {
    SCOPED_TRACE(expected[i].player);
    EXPECT_EQ(board[i].Rank, expected[i].rank);
    EXPECT_EQ(board[i].Player, expected[i].player);
    EXPECT_EQ(board[i].Name, std::string(expected[i].player) + "!");
    EXPECT_EQ(board[i].Score, expected[i].score);
    // The rank a player is told is the rank the board shows them at.
    const auto mine = store->EntryOf("b", expected[i].player);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->Rank, expected[i].rank);
    EXPECT_EQ(mine->Submission, board[i].Submission);
  }
  EXPECT_FALSE(store->EntryOf("b", "dee"));
  EXPECT_TRUE(store->Board("another", 0, 10).empty());
  // Pages go on where the last one ended.
  const std::vector<BoardEntry> second = store->Board("b", 2, 2);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].Rank, 3);
  // A verification that comes again (a second worker's late word) changes nothing.
  const std::string anaBest = board[2].Submission;
  EXPECT_TRUE(store->FinishSubmission(anaBest, false, "not-a-win: late", 99));
  EXPECT_EQ(store->SubmissionById(anaBest)->State, SubmissionState::Verified);
}

TEST_F(StoreTest, LevelsAreOneByTheirIdAndRatedOnce) {
  auto store = Open();
  AddPlayer(*store, "author");
  AddPlayer(*store, "fan");
  const struct {
    const char* id;
    int64_t at;
  } uploads[] = {{"l1", 100}, {"l2", 200}, {"l1", 300}};
  int freshCount = 0;
  for (const auto& u : uploads) {
    StoredLevel l;
    l.Id = u.id;
    l.Digest = std::string("d-") + u.id;
    l.Author = "author";
    l.Title = u.id;
    l.Body = "{}";
    l.CreatedAt = u.at;
    bool fresh = false;
    ASSERT_TRUE(store->AddLevel(l, fresh)) << store->Error();
    freshCount += fresh;
  }
  EXPECT_EQ(freshCount, 2) << "the same level uploaded twice is one level";
  EXPECT_TRUE(store->Levels(LevelOrder::Newest, "", 0, 10).empty()) << "nothing is listed before its proof";
  int proofs = 0;
  while (auto job = store->Claim("w", 1000, 0)) {
    EXPECT_EQ(job->Type, Job::Kind::Proof);
    StoredLevel figures;
    figures.BirdsGiven = 3;
    figures.BirdsNeeded = 2;
    ASSERT_TRUE(store->FinishProof(job->Subject, true, figures, ""));
    ++proofs;
  }
  EXPECT_EQ(proofs, 2);
  EXPECT_FALSE(store->LevelByDigest("d-nothing"));
  ASSERT_TRUE(store->LevelByDigest("d-l2"));
  bool already = false;
  ASSERT_TRUE(store->Rate("l1", "fan", 4, already));
  EXPECT_FALSE(already);
  ASSERT_TRUE(store->Rate("l1", "fan", 1, already));
  EXPECT_TRUE(already) << "a second rating by the same player counts for nothing";
  EXPECT_DOUBLE_EQ(store->LevelById("l1")->Rating(), 4.0);
  const struct {
    LevelOrder order;
    const char* first;
  } orders[] = {{LevelOrder::Newest, "l2"}, {LevelOrder::BestRated, "l1"}};
  for (const auto& o : orders) {
    const std::vector<StoredLevel> list = store->Levels(o.order, "", 0, 10);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Id, o.first);
    EXPECT_TRUE(list[0].Body.empty()) << "a list carries no bodies";
  }
  EXPECT_EQ(store->Levels(LevelOrder::Newest, "fan", 0, 10).size(), 0u);
  EXPECT_EQ(store->Levels(LevelOrder::Newest, "", 1, 10).size(), 1u);
}

TEST_F(StoreTest, RateWindowsAndBatchesCountOnce) {
  auto store = Open();
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(store->Allow("address:1.2.3.4", 60000, 3)) << i;
  EXPECT_FALSE(store->Allow("address:1.2.3.4", 60000, 3)) << "the fourth in one window";
  EXPECT_TRUE(store->Allow("address:5.6.7.8", 60000, 3)) << "another address has its own count";
  EXPECT_TRUE(store->Allow("address:1.2.3.4", 120000, 3)) << "the next window starts afresh";
  bool fresh = false;
  ASSERT_TRUE(store->Collect("install:1:0", {"{\"name\":\"a\"}", "{\"name\":\"b\"}"}, 1, fresh));
  EXPECT_TRUE(fresh);
  ASSERT_TRUE(store->Collect("install:1:0", {"{\"name\":\"a\"}", "{\"name\":\"b\"}"}, 2, fresh));
  EXPECT_FALSE(fresh);
  EXPECT_EQ(store->CollectedEvents(), 2);
}

}  // namespace
