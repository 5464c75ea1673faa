#pragma once
// The store on a SQL database (SqlDatabase): SQLite, or PostgreSQL (PgStore). Every statement
// binds its values; none is put together from them. One connection, used by one thread at a
// time; a process opens one store for its requests and one for each worker.
#include <memory>
#include <mutex>

#include "platform/storage/SqlDatabase.h"
#include "server/Store.h"

class SqlStore : public Store {
 public:
  // Brings the database's schema up to this server's (StoreMigrations) and returns the store;
  // null, with the reason, for a database it cannot migrate: one from a newer server, or one
  // a migration fails on. The server does not start on such a database.
  static std::unique_ptr<SqlStore> Open(std::unique_ptr<SqlDatabase> db, std::string& error);
  int64_t SchemaVersion() override;

  const std::string& Error() const override { return _error; }
  bool AddPlayer(const std::string& id, const std::string& tokenHash, int64_t now) override;
  std::optional<Player> PlayerByToken(const std::string& tokenHash) override;
  std::optional<Player> PlayerById(const std::string& id) override;
  bool SetName(const std::string& playerId, const std::string& name) override;
  bool Allow(const std::string& key, int64_t windowStart, int64_t limit) override;
  bool AddLevel(const StoredLevel& level, bool& fresh) override;
  std::optional<StoredLevel> LevelById(const std::string& id) override;
  std::optional<StoredLevel> LevelByDigest(const std::string& digest) override;
  std::vector<StoredLevel> Levels(LevelOrder order, const std::string& author, int64_t offset, int64_t count) override;
  bool FinishProof(const std::string& levelId, bool won, const StoredLevel& figures, const std::string& reason) override;
  bool Rate(const std::string& levelId, const std::string& playerId, int stars, bool& already) override;
  bool Report(const std::string& levelId, const std::string& playerId, const std::string& reason, int64_t now,
              bool& already) override;
  bool Submit(Submission& s, bool& fresh) override;
  std::optional<Submission> SubmissionById(const std::string& id) override;
  bool FinishSubmission(const std::string& id, bool verified, const std::string& reason, int64_t now) override;
  std::vector<BoardEntry> Board(const std::string& board, int64_t offset, int64_t count) override;
  std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) override;
  std::optional<Job> Claim(const std::string& worker, int64_t now, int64_t staleBefore) override;
  bool Renew(const std::string& jobId, const std::string& worker, int64_t now) override;
  std::optional<JobCounts> CountJobs() override;
  bool FinishJob(const std::string& jobId) override;
  bool RetryJob(const std::string& jobId) override;
  bool Collect(const std::string& batchId, const std::vector<std::string>& events, int64_t now, bool& fresh) override;
  int64_t CollectedEvents() override;

 protected:
  explicit SqlStore(std::unique_ptr<SqlDatabase> db) : _db(std::move(db)) {}
  bool Migrate();

 private:
  // Runs one request of the store, under the lock; once more on a new connection when the
  // database lost its connection under it (PostgreSQL's can, SQLite's cannot). A request is
  // whole in one transaction or one statement, so the first try left nothing half done. Had
  // its commit reached the database all the same, the second try finds it there: submissions,
  // levels and batches are the same one again, a rating or report is "already" made, a new
  // player's id is taken (an error), a use is counted twice against a rate, and a job claimed
  // twice leaves the first claim to go stale.
  template <class Request>
  auto Again(Request request) -> decltype(request());
  bool Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows = nullptr);
  bool AddJob(Job::Kind kind, const std::string& subject, int64_t now);
  std::optional<StoredLevel> OneLevel(std::string_view where, const std::vector<SqlValue>& params);

  std::mutex _lock;
  std::unique_ptr<SqlDatabase> _db;
  std::string _error;
};
