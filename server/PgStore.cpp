#include "server/PgStore.h"

#include "platform/storage/PgText.h"

std::unique_ptr<PgStore> PgStore::Open(const std::string& uri, std::string& error) {
  const std::string where = PgText::Redacted(uri) + ": ";
  std::unique_ptr<PgDatabase> db = PgDatabase::Open(uri, error);
  if (!db) return error = where + error, nullptr;
  PgDatabase& connection = *db;
  std::unique_ptr<SqlStore> sql = SqlStore::Open(std::move(db), error);
  if (!sql) return error = where + error, nullptr;
  return std::unique_ptr<PgStore>(new PgStore(std::move(sql), connection));
}

template <class Request>
auto PgStore::Again(Request request) -> decltype(request()) {
  std::lock_guard<std::mutex> lock(_lock);
  auto result = request();
  _error = _sql->Error();
  if (!_db.Lost()) return result;
  std::string why;
  if (!_db.Reconnect(why)) {
    _error = "the connection to the database was lost and could not be made again: " + why;
    return result;
  }
  result = request();
  _error = _sql->Error();
  if (_db.Lost()) _error = "the connection to the database was lost again at once: " + _error;
  return result;
}

int64_t PgStore::SchemaVersion() {
  return Again([&] { return _sql->SchemaVersion(); });
}
bool PgStore::AddPlayer(const std::string& id, const std::string& tokenHash, int64_t now) {
  return Again([&] { return _sql->AddPlayer(id, tokenHash, now); });
}
std::optional<Player> PgStore::PlayerByToken(const std::string& tokenHash) {
  return Again([&] { return _sql->PlayerByToken(tokenHash); });
}
std::optional<Player> PgStore::PlayerById(const std::string& id) {
  return Again([&] { return _sql->PlayerById(id); });
}
bool PgStore::SetName(const std::string& playerId, const std::string& name) {
  return Again([&] { return _sql->SetName(playerId, name); });
}
bool PgStore::Allow(const std::string& key, int64_t windowStart, int64_t limit) {
  return Again([&] { return _sql->Allow(key, windowStart, limit); });
}
bool PgStore::AddLevel(const StoredLevel& level, bool& fresh) {
  return Again([&] { return _sql->AddLevel(level, fresh); });
}
std::optional<StoredLevel> PgStore::LevelById(const std::string& id) {
  return Again([&] { return _sql->LevelById(id); });
}
std::optional<StoredLevel> PgStore::LevelByDigest(const std::string& digest) {
  return Again([&] { return _sql->LevelByDigest(digest); });
}
std::vector<StoredLevel> PgStore::Levels(LevelOrder order, const std::string& author, int64_t offset, int64_t count) {
  return Again([&] { return _sql->Levels(order, author, offset, count); });
}
bool PgStore::FinishProof(const std::string& levelId, bool won, const StoredLevel& figures, const std::string& reason) {
  return Again([&] { return _sql->FinishProof(levelId, won, figures, reason); });
}
bool PgStore::Rate(const std::string& levelId, const std::string& playerId, int stars, bool& already) {
  return Again([&] { return _sql->Rate(levelId, playerId, stars, already); });
}
bool PgStore::Report(const std::string& levelId, const std::string& playerId, const std::string& reason, int64_t now,
                     bool& already) {
  return Again([&] { return _sql->Report(levelId, playerId, reason, now, already); });
}
bool PgStore::Submit(Submission& s, bool& fresh) {
  return Again([&] { return _sql->Submit(s, fresh); });
}
std::optional<Submission> PgStore::SubmissionById(const std::string& id) {
  return Again([&] { return _sql->SubmissionById(id); });
}
bool PgStore::FinishSubmission(const std::string& id, bool verified, const std::string& reason, int64_t now) {
  return Again([&] { return _sql->FinishSubmission(id, verified, reason, now); });
}
std::vector<BoardEntry> PgStore::Board(const std::string& board, int64_t offset, int64_t count) {
  return Again([&] { return _sql->Board(board, offset, count); });
}
std::optional<BoardEntry> PgStore::EntryOf(const std::string& board, const std::string& playerId) {
  return Again([&] { return _sql->EntryOf(board, playerId); });
}
std::optional<Job> PgStore::Claim(const std::string& worker, int64_t now, int64_t staleBefore) {
  return Again([&] { return _sql->Claim(worker, now, staleBefore); });
}
bool PgStore::FinishJob(const std::string& jobId) {
  return Again([&] { return _sql->FinishJob(jobId); });
}
bool PgStore::RetryJob(const std::string& jobId) {
  return Again([&] { return _sql->RetryJob(jobId); });
}
bool PgStore::Collect(const std::string& batchId, const std::vector<std::string>& events, int64_t now, bool& fresh) {
  return Again([&] { return _sql->Collect(batchId, events, now, fresh); });
}
int64_t PgStore::CollectedEvents() {
  return Again([&] { return _sql->CollectedEvents(); });
}
