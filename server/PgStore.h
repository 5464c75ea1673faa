#pragma once
// The store on PostgreSQL: SqlStore's statements on a PgDatabase, and what a shared database
// over a network needs besides: a request whose connection broke is tried once more on a new
// connection (a restarted database, a dropped link), then fails with a clear error. Job claims
// take rows with FOR UPDATE SKIP LOCKED, so any number of workers on any machines share one
// database. Built only where CMake found libpq.
#include <memory>
#include <mutex>

#include "platform/storage/PgDatabase.h"
#include "server/SqlStore.h"

class PgStore final : public Store {
 public:
  // Connects to a libpq URI and migrates; null with the reason, the URI's password hidden.
  static std::unique_ptr<PgStore> Open(const std::string& uri, std::string& error);

  const std::string& Error() const override { return _error; }
  int64_t SchemaVersion() override;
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
  bool FinishJob(const std::string& jobId) override;
  bool RetryJob(const std::string& jobId) override;
  bool Collect(const std::string& batchId, const std::vector<std::string>& events, int64_t now, bool& fresh) override;
  int64_t CollectedEvents() override;

 private:
  PgStore(std::unique_ptr<SqlStore> sql, PgDatabase& db) : _sql(std::move(sql)), _db(db) {}
  // Runs `request`; once more on a new connection when the connection broke under it. Every
  // request of the store is whole in one transaction or one statement, so a first try that
  // broke left nothing half done. Should its commit have reached the database all the same,
  // the second try finds it there: submissions, levels and batches are the same one again, a
  // rating or report is "already" made, a new player's id is taken (an error), a use is
  // counted twice against a rate, and a claim taken twice leaves the first to go stale.
  template <class Request>
  auto Again(Request request) -> decltype(request());

  std::mutex _lock;
  std::unique_ptr<SqlStore> _sql;
  PgDatabase& _db;  // owned by _sql
  std::string _error;
};
