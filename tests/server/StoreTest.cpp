// The server's store on each backend, a temporary SQLite file and a private PostgreSQL
// cluster: its migrations (a fresh database, one reopened, one from a newer server, one it
// cannot read, one a migration fails on, several servers starting at once), the claims of jobs
// by connections at once, submissions that a retry does not double, the ranks of a board, rate
// windows and analytics batches counted once. On PostgreSQL alone: claims that pass a row
// another claimer holds, connections lost and made again, and errors that never show a
// connection string's password.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tests/server/TestDatabase.h"

namespace {

class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { SLINGSHOT_NEED_DATABASE(database); }

  std::unique_ptr<Store> Open(std::string* error = nullptr) {
    std::string why;
    std::unique_ptr<Store> store = Stores::Open(database.Db(), why);
    if (error) {
      *error = why;
    } else {
      EXPECT_TRUE(store) << why;
    }
    return store;
  }
  // A connection of its own to the database, as another program would have.
  std::unique_ptr<SqlDatabase> Connect() {
    std::string why;
    std::unique_ptr<SqlDatabase> db = Stores::OpenDatabase(database.Db(), why);
    EXPECT_TRUE(db) << why;
    return db;
  }
  // Runs one statement on the database, as another program would.
  void Sql(const std::string& statement) {
    std::unique_ptr<SqlDatabase> db = Connect();
    ASSERT_TRUE(db);
    std::string why;
    ASSERT_TRUE(db->Run(statement, {}, nullptr, why)) << why;
  }
  int64_t Count(SqlDatabase& db, const std::string& query, const std::vector<SqlValue>& params = {}) {
    std::vector<SqlRow> rows;
    std::string why;
    EXPECT_TRUE(db.Run(query, params, &rows, why)) << why;
    return rows.empty() ? -1 : rows[0].Int(0);
  }
  bool HasTable(const std::string& name) {
    std::unique_ptr<SqlDatabase> db = Connect();
    return db && Count(*db,
                       GetParam() == Backend::Postgres
                           ? "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public' AND table_name = $1"
                           : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = $1",
                       {name}) == 1;
  }
  // An empty database again.
  void Erase() {
    if (GetParam() == Backend::Sqlite) {
      std::filesystem::remove(database.Db());
      return;
    }
    Sql("DROP SCHEMA public CASCADE");
    Sql("CREATE SCHEMA public");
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
  void AddJobs(Store& store, int count) {
    AddPlayer(store, "p1");
    for (int i = 0; i < count; ++i) {
      Submission s = Score("p1", "k" + std::to_string(i), i);
      bool fresh = false;
      ASSERT_TRUE(store.Submit(s, fresh)) << store.Error();
    }
  }

  TempDir dir;
  TestDatabase database{GetParam(), dir};
};

TEST_P(StoreTest, MigratesAFreshFileAndReopensItAsItIs) {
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

TEST_P(StoreTest, RefusesADatabaseItCannotMigrate) {
  const bool pg = GetParam() == Backend::Postgres;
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
      {"one whose tables clash with the first migration", [this] { Sql("CREATE TABLE players (something TEXT)"); },
       pg ? "migration 1 fails: relation \"players\" already exists" : "migration 1 fails: table players already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Erase();
    c.prepare();
    std::string error;
    EXPECT_FALSE(Open(&error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // A failed migration leaves nothing of itself behind: the version is still none.
  std::unique_ptr<SqlDatabase> db = Connect();
  ASSERT_TRUE(db);
  EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM schema_migrations"), 0);
  EXPECT_FALSE(HasTable("jobs")) << "the migration's earlier statements were rolled back";
}

TEST_P(StoreTest, SaysWhyItCannotReadADatabase) {
  // What is no database: a file of something else, a database the cluster does not have.
  std::string db = database.Db(), says = "file is not a database";
  if (GetParam() == Backend::Sqlite) {
    dir.Write("server.db", std::string(8192, 'x'));
  } else {
    db = db.substr(0, db.rfind('/')) + "/nothere";
    says = "database \"nothere\" does not exist";
  }
  std::string error;
  EXPECT_FALSE(Stores::Open(db, error));
  EXPECT_EQ(error.rfind(db + ": ", 0), 0u) << "the error names the database: " << error;
  EXPECT_NE(error.find(says), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

TEST_P(StoreTest, SeveralServersStartingAtOnceMigrateOnce) {
  constexpr int Servers = 4;
  std::vector<std::unique_ptr<Store>> stores(Servers);
  std::vector<std::string> errors(Servers);
  std::vector<std::thread> starts;
  for (int i = 0; i < Servers; ++i)
    starts.emplace_back([&, i] { stores[static_cast<size_t>(i)] = Stores::Open(database.Db(), errors[static_cast<size_t>(i)]); });
  for (std::thread& t : starts) t.join();
  for (int i = 0; i < Servers; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(stores[static_cast<size_t>(i)]) << errors[static_cast<size_t>(i)];
    EXPECT_EQ(stores[static_cast<size_t>(i)]->SchemaVersion(), 1);
  }
  std::unique_ptr<SqlDatabase> db = Connect();
  ASSERT_TRUE(db);
  EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM schema_migrations"), 1) << "each migration applied once";
}

TEST_P(StoreTest, ValuesAreBoundNeverSpliced) {
  auto store = Open();
  const std::string hostile = "x'); DROP TABLE players; --";
  AddPlayer(*store, "p1");
  ASSERT_TRUE(store->SetName("p1", hostile));
  EXPECT_EQ(store->PlayerById("p1")->Name, hostile);
  EXPECT_FALSE(store->PlayerById(hostile));
  std::unique_ptr<SqlDatabase> db = Connect();
  ASSERT_TRUE(db);
  std::string why;
  EXPECT_FALSE(db->Run("SELECT 1; DROP TABLE players", {}, nullptr, why)) << "a second statement never runs";
  EXPECT_NE(why.find(GetParam() == Backend::Postgres ? "cannot insert multiple commands" : "one statement at a time"),
            std::string::npos)
      << why;
  EXPECT_FALSE(db->Run("SELECT $1", {}, nullptr, why)) << "a parameter left unbound is an error, not a NULL";
  EXPECT_TRUE(store->PlayerById("p1"));
  // What a JSON string may carry, a NUL among it, is kept as sent where a client writes freely.
  const std::string nul("a\0'b", 4);
  StoredLevel level;
  level.Id = "l1";
  level.Author = "p1";
  bool fresh = false, already = false;
  ASSERT_TRUE(store->AddLevel(level, fresh)) << store->Error();
  ASSERT_TRUE(store->Report("l1", "p1", nul, 1, already)) << store->Error();
  EXPECT_FALSE(already);
  ASSERT_TRUE(store->Report("l1", "p1", nul, 2, already));
  EXPECT_TRUE(already);
  ASSERT_TRUE(store->Collect(nul, {"{}"}, 1, fresh)) << store->Error();
  EXPECT_TRUE(fresh);
  ASSERT_TRUE(store->Collect(nul, {"{}"}, 2, fresh));
  EXPECT_FALSE(fresh) << "the batch's id is the whole of it, NUL and all";
  ASSERT_TRUE(store->Collect(std::string("a\0", 2), {"{}"}, 3, fresh));
  EXPECT_TRUE(fresh) << "an id is not cut at its NUL";
  EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM reports WHERE reason = $1", {nul}), 1);
}

TEST_P(StoreTest, ARetriedSubmissionIsTheFirstOne) {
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

TEST_P(StoreTest, ConnectionsClaimingAtOnceNeverGetOneJob) {
  constexpr int Jobs = 60, Claimers = 4;
  {
    auto store = Open();
    AddJobs(*store, Jobs);
  }
  std::vector<std::unique_ptr<Store>> stores;
  for (int i = 0; i < Claimers; ++i) stores.push_back(Open());
  std::vector<std::vector<std::string>> seen(Claimers);
  std::vector<std::thread> threads;
  for (int i = 0; i < Claimers; ++i)
    threads.emplace_back([&, i] {
      Store& store = *stores[static_cast<size_t>(i)];
      while (auto job = store.Claim("w" + std::to_string(i), 5000, 0)) seen[static_cast<size_t>(i)].push_back(job->Id);
    });
  for (std::thread& t : threads) t.join();
  std::set<std::string> all;
  size_t claims = 0;
  for (const auto& s : seen) {
    all.insert(s.begin(), s.end());
    claims += s.size();
  }
  EXPECT_EQ(all.size(), claims) << "no job was claimed twice";
  EXPECT_EQ(all.size(), size_t{Jobs}) << "and every job was claimed";
}

TEST_P(StoreTest, AClaimIsTakenOverWhenStaleAndAJobCanBeRetried) {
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

TEST_P(StoreTest, ARenewedClaimIsKeptAndOnlyItsWorkerRenewsIt) {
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

TEST_P(StoreTest, ABoardRanksEachPlayersBestVerifiedScore) {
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

TEST_P(StoreTest, LevelsAreOneByTheirIdAndRatedOnce) {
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

TEST_P(StoreTest, RateWindowsAndBatchesCountOnce) {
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

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

// What only PostgreSQL's store does: many claimers pass each other's rows, connections go
// and come back, the network's URIs carry passwords.
class PgStoreTest : public StoreTest {};

TEST_P(PgStoreTest, AClaimPassesARowAnotherClaimerHolds) {
  auto store = Open();
  AddJobs(*store, 2);
  // Another worker in the middle of its claim: the oldest job's row locked, not yet updated.
  std::unique_ptr<SqlDatabase> other = Connect();
  ASSERT_TRUE(other);
  std::string why;
  std::vector<SqlRow> held;
  ASSERT_TRUE(other->Begin(why)) << why;
  ASSERT_TRUE(other->Run("SELECT id FROM jobs ORDER BY created_at, id LIMIT 1 FOR UPDATE", {}, &held, why)) << why;
  ASSERT_EQ(held.size(), 1u);
  const std::optional<Job> mine = store->Claim("w", 5000, 0);
  ASSERT_TRUE(mine) << "the claim did not wait for the held row: " << store->Error();
  EXPECT_NE(mine->Id, held[0].Text(0));
  EXPECT_FALSE(store->Claim("w", 5000, 0)) << "the held job is the other worker's to take";
  other->Rollback();
  const std::optional<Job> freed = store->Claim("w", 5000, 0);
  ASSERT_TRUE(freed) << "a worker that let go of its row left the job waiting";
  EXPECT_EQ(freed->Id, held[0].Text(0));
}

TEST_P(PgStoreTest, ALostConnectionIsMadeAgainOnceThenTheRequestFails) {
  auto store = Open();
  AddPlayer(*store, "p1", "Ana");
  // The cluster's administrator, on its maintenance database.
  std::string why;
  std::unique_ptr<SqlDatabase> admin =
      Stores::OpenDatabase(database.Db().substr(0, database.Db().rfind('/')) + "/postgres", why);
  ASSERT_TRUE(admin) << why;
  auto dropOthers = [&] {
    Count(*admin, "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = 'slingshot'");
  };
  dropOthers();
  ASSERT_TRUE(store->PlayerById("p1")) << "the request was made again on a new connection: " << store->Error();
  dropOthers();
  bool fresh = false;
  Submission s = Score("p1", "k", 5);
  ASSERT_TRUE(store->Submit(s, fresh)) << "a transaction too: " << store->Error();
  EXPECT_TRUE(fresh);

  // A database that takes no connection: the one try fails, and the error says so.
  ASSERT_TRUE(admin->Run("ALTER DATABASE slingshot WITH ALLOW_CONNECTIONS false", {}, nullptr, why)) << why;
  dropOthers();
  EXPECT_FALSE(store->PlayerById("p1"));
  EXPECT_NE(store->Error().find("the connection to the database was lost and could not be made again"), std::string::npos)
      << store->Error();
  EXPECT_FALSE(store->Claim("w", 5000, 0));
  ASSERT_TRUE(admin->Run("ALTER DATABASE slingshot WITH ALLOW_CONNECTIONS true", {}, nullptr, why)) << why;
  EXPECT_TRUE(store->PlayerById("p1")) << "a later request connects again: " << store->Error();
}

TEST_P(PgStoreTest, ErrorsNeverShowThePassword) {
  // The cluster's own address, with a password (which its trust of the user lets pass).
  std::string server = database.Db().substr(0, database.Db().rfind('/'));
  server.replace(server.find("slingshot@"), 10, "slingshot:Hunter2Secret@");
  const struct {
    const char* name;
    std::string uri;
    const char* says;
  } cases[] = {
      {"a database that is not there", server + "/nothere", "does not exist"},
      {"no server at the port", "postgresql://slingshot:Hunter2Secret@127.0.0.1:1/x", "port 1 failed"},
      {"a password libpq cannot decode, which it quotes", "postgresql://slingshot:Hunter2%zzSecret@127.0.0.1:1/x",
       "percent-encoded"},
      {"a password as a parameter", "postgres://slingshot@127.0.0.1:1/x?password=Hunter2Secret&nonsense=1", "nonsense"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(Stores::Open(c.uri, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find("Hunter2"), std::string::npos) << error;
    EXPECT_NE(error.find("***"), std::string::npos) << "the URI is named, its password hidden: " << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PgStoreTest, ::testing::Values(Backend::Postgres), BackendName);

}  // namespace
