#include "server/SqlStore.h"

#include <chrono>

#include "server/Migrations.h"
#include "server/Sha256.h"

namespace {
using Lock = std::lock_guard<std::mutex>;

const char* StateName(LevelState s) {
  return s == LevelState::Published ? "published" : s == LevelState::Refused ? "refused" : "proving";
}
LevelState LevelStateOf(const std::string& s) {
  return s == "published" ? LevelState::Published : s == "refused" ? LevelState::Refused : LevelState::Proving;
}
SubmissionState SubmissionStateOf(const std::string& s) {
  return s == "verified" ? SubmissionState::Verified : s == "refused" ? SubmissionState::Refused : SubmissionState::Queued;
}

constexpr const char* LevelColumns =
    "id, digest, author, title, body, state, reason, birds_given, birds_needed, difficulty, two_star, three_star,"
    " rating_sum, rating_count, plays, reports, created_at";

StoredLevel LevelFrom(const SqlRow& r) {
  StoredLevel l;
  l.Id = r.Text(0);
  l.Digest = r.Text(1);
  l.Author = r.Text(2);
  l.Title = r.Text(3);
  l.Body = r.Text(4);
  l.State = LevelStateOf(r.Text(5));
  l.Reason = r.Text(6);
  l.BirdsGiven = static_cast<int>(r.Int(7));
  l.BirdsNeeded = static_cast<int>(r.Int(8));
  l.Difficulty = r.Real(9);
  l.TwoStarScore = r.Int(10);
  l.ThreeStarScore = r.Int(11);
  l.RatingSum = r.Int(12);
  l.RatingCount = r.Int(13);
  l.Plays = r.Int(14);
  l.Reports = r.Int(15);
  l.CreatedAt = r.Int(16);
  return l;
}

// The order of a board, best first: the higher score, then the earlier, then the player id,
// so that ranks are total and the same on every read.
constexpr const char* Ahead =
    "(b.score > $2 OR (b.score = $2 AND (b.at < $3 OR (b.at = $3 AND b.player_id < $4))))";
}  // namespace

std::unique_ptr<SqlStore> SqlStore::Open(std::unique_ptr<SqlDatabase> db, std::string& error) {
  std::unique_ptr<SqlStore> store(new SqlStore(std::move(db)));
  if (!store->Migrate()) {
    error = store->_error;
    return nullptr;
  }
  return store;
}

bool SqlStore::Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  return _db->Run(sql, params, rows, _error);
}

template <class Request>
auto SqlStore::Again(Request request) -> decltype(request()) {
  Lock lock(_lock);
  auto result = request();
  if (!_db->Lost()) return result;
  std::string why;
  if (!_db->Reconnect(why)) {
    _error = "the connection to the database was lost and could not be made again: " + why;
    return result;
  }
  result = request();
  if (_db->Lost()) _error = "the connection to the database was lost again at once: " + _error;
  return result;
}

bool SqlStore::Migrate() {
  Lock lock(_lock);
  {
    SqlTransaction t(*_db, _error);
    if (!t.Open() || !_db->LockSchema(_error) ||
        !Run("CREATE TABLE IF NOT EXISTS schema_migrations (version BIGINT PRIMARY KEY, applied_at BIGINT NOT NULL)",
             {}) ||
        !t.Commit(_error))
      return _error = "the database cannot be read as one: " + _error, false;
  }
  const std::vector<Migration>& all = StoreMigrations();
  const int latest = all.empty() ? 0 : all.back().Version;
  for (const Migration& m : all) {
    SqlTransaction t(*_db, _error);
    if (!t.Open() || !_db->LockSchema(_error)) return false;
    std::vector<SqlRow> rows;
    if (!Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows)) return false;
    const int64_t at = rows.at(0).Int(0);
    if (at > latest) {
      _error = "the database is at schema version " + std::to_string(at) + ", newer than this server's " +
               std::to_string(latest) + "; a newer server must run it";
      return false;
    }
    if (at >= m.Version) continue;
    for (const MigrationStatement& statement : m.Statements)
      if (!Run(statement.For(_db->Dialect()), {})) return _error = "migration " + std::to_string(m.Version) + " fails: " + _error, false;
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    if (!Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)", {int64_t{m.Version}, now}) ||
        !t.Commit(_error))
      return false;
  }
  return true;
}

int64_t SqlStore::SchemaVersion() {
  return Again([&]() -> int64_t {
    std::vector<SqlRow> rows;
    return Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {}, &rows) ? rows.at(0).Int(0) : -1;
  });
}

bool SqlStore::AddPlayer(const std::string& id, const std::string& tokenHash, int64_t now) {
  return Again([&]() -> bool {
    return Run("INSERT INTO players (id, token_hash, created_at) VALUES ($1, $2, $3)", {id, tokenHash, now});
  });
}

std::optional<Player> SqlStore::PlayerByToken(const std::string& tokenHash) {
  return Again([&]() -> std::optional<Player> {
    std::vector<SqlRow> rows;
    if (!Run("SELECT id, name, created_at FROM players WHERE token_hash = $1", {tokenHash}, &rows) || rows.empty())
      return std::nullopt;
    return Player{rows[0].Text(0), rows[0].Text(1), rows[0].Int(2)};
  });
}

std::optional<Player> SqlStore::PlayerById(const std::string& id) {
  return Again([&]() -> std::optional<Player> {
    std::vector<SqlRow> rows;
    if (!Run("SELECT id, name, created_at FROM players WHERE id = $1", {id}, &rows) || rows.empty()) return std::nullopt;
    return Player{rows[0].Text(0), rows[0].Text(1), rows[0].Int(2)};
  });
}

bool SqlStore::SetName(const std::string& playerId, const std::string& name) {
  return Again([&]() -> bool {
    return Run("UPDATE players SET name = $1 WHERE id = $2", {name, playerId}) && _db->Changes() == 1;
  });
}

bool SqlStore::Allow(const std::string& key, int64_t windowStart, int64_t limit) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    std::vector<SqlRow> rows;
    if (!t.Open() || !Run("DELETE FROM rate_uses WHERE key = $1 AND window_start < $2", {key, windowStart}) ||
        !Run("INSERT INTO rate_uses (key, window_start, uses) VALUES ($1, $2, 1) ON CONFLICT (key, window_start)"
             " DO UPDATE SET uses = rate_uses.uses + 1 RETURNING uses",
             {key, windowStart}, &rows) ||
        rows.empty() || !t.Commit(_error))
      return false;  // a store that fails refuses: better a retry than an unlimited door
    return rows[0].Int(0) <= limit;
  });
}

bool SqlStore::AddJob(Job::Kind kind, const std::string& subject, int64_t now) {
  return Run("INSERT INTO jobs (id, kind, subject, state, created_at) VALUES ($1, $2, $3, 'queued', $4)",
             {Crypto::RandomHex(16), std::string(kind == Job::Kind::Proof ? "proof" : "replay"), subject, now});
}

bool SqlStore::AddLevel(const StoredLevel& l, bool& fresh) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open()) return false;
    if (!Run("INSERT INTO levels (id, digest, author, title, body, state, created_at) VALUES ($1, $2, $3, $4, $5,"
             " 'proving', $6) ON CONFLICT (id) DO NOTHING",
             {l.Id, l.Digest, l.Author, l.Title, l.Body, l.CreatedAt}))
      return false;
    fresh = _db->Changes() == 1;
    if (fresh && !AddJob(Job::Kind::Proof, l.Id, l.CreatedAt)) return false;
    return t.Commit(_error);
  });
}

std::optional<StoredLevel> SqlStore::OneLevel(std::string_view where, const std::vector<SqlValue>& params) {
  return Again([&]() -> std::optional<StoredLevel> {
    std::vector<SqlRow> rows;
    if (!Run(std::string("SELECT ") + LevelColumns + " FROM levels WHERE " + std::string(where), params, &rows) ||
        rows.empty())
      return std::nullopt;
    return LevelFrom(rows[0]);
  });
}

std::optional<StoredLevel> SqlStore::LevelById(const std::string& id) { return OneLevel("id = $1", {id}); }

std::optional<StoredLevel> SqlStore::LevelByDigest(const std::string& digest) {
  return OneLevel("digest = $1 AND state = 'published' ORDER BY created_at, id LIMIT 1", {digest});
}

std::vector<StoredLevel> SqlStore::Levels(LevelOrder order, const std::string& author, int64_t offset, int64_t count) {
  return Again([&]() -> std::vector<StoredLevel> {
    // The orders are fixed texts chosen here; only values are bound.
    const char* by = order == LevelOrder::BestRated
                         ? "CASE WHEN rating_count = 0 THEN 0 ELSE rating_sum * 1.0 / rating_count END DESC, rating_count DESC,"
                           " created_at DESC, id"
                     : order == LevelOrder::MostPlayed ? "plays DESC, created_at DESC, id"
                                                       : "created_at DESC, id";
    std::string sql = std::string("SELECT ") + LevelColumns + " FROM levels WHERE state = 'published'";
    std::vector<SqlValue> params;
    if (!author.empty()) {
      sql += " AND author = $1";
      params.emplace_back(author);
    }
    const std::string n = std::to_string(params.size() + 1), m = std::to_string(params.size() + 2);
    sql += std::string(" ORDER BY ") + by + " LIMIT $" + n + " OFFSET $" + m;
    params.emplace_back(count);
    params.emplace_back(offset);
    std::vector<SqlRow> rows;
    std::vector<StoredLevel> out;
    if (!Run(sql, params, &rows)) return out;
    for (const SqlRow& r : rows) {
      out.push_back(LevelFrom(r));
      out.back().Body.clear();
    }
    return out;
  });
}

bool SqlStore::FinishProof(const std::string& levelId, bool won, const StoredLevel& f, const std::string& reason) {
  return Again([&]() -> bool {
    return Run("UPDATE levels SET state = $1, reason = $2, birds_given = $3, birds_needed = $4, difficulty = $5,"
               " two_star = $6, three_star = $7 WHERE id = $8 AND state = 'proving'",
               {std::string(StateName(won ? LevelState::Published : LevelState::Refused)), won ? std::string() : reason,
                int64_t{f.BirdsGiven}, int64_t{f.BirdsNeeded}, f.Difficulty, f.TwoStarScore, f.ThreeStarScore, levelId});
  });
}

bool SqlStore::Rate(const std::string& levelId, const std::string& playerId, int stars, bool& already) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open() || !Run("INSERT INTO ratings (level_id, player_id, stars) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                          {levelId, playerId, int64_t{stars}}))
      return false;
    already = _db->Changes() == 0;
    if (already) return true;
    return Run("UPDATE levels SET rating_sum = rating_sum + $1, rating_count = rating_count + 1 WHERE id = $2",
               {int64_t{stars}, levelId}) &&
           t.Commit(_error);
  });
}

bool SqlStore::Report(const std::string& levelId, const std::string& playerId, const std::string& reason, int64_t now,
                      bool& already) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open() || !Run("INSERT INTO reports (level_id, player_id, reason, created_at) VALUES ($1, $2, $3, $4)"
                          " ON CONFLICT DO NOTHING",
                          {levelId, playerId, reason, now}))
      return false;
    already = _db->Changes() == 0;
    if (already) return true;
    return Run("UPDATE levels SET reports = reports + 1 WHERE id = $1", {levelId}) && t.Commit(_error);
  });
}

bool SqlStore::Submit(Submission& s, bool& fresh) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open()) return false;
    const std::string id = Crypto::RandomHex(16);
    if (!Run("INSERT INTO submissions (id, player_id, client_id, board, replay, score, stars, state, created_at)"
             " VALUES ($1, $2, $3, $4, $5, $6, $7, 'queued', $8) ON CONFLICT (player_id, client_id) DO NOTHING",
             {id, s.Player, s.ClientId, s.Board, s.Replay, s.Score, int64_t{s.Stars}, s.CreatedAt}))
      return false;
    fresh = _db->Changes() == 1;
    if (fresh) {
      if (!AddJob(Job::Kind::Replay, id, s.CreatedAt) || !t.Commit(_error)) return false;
      s.Id = id;
      s.State = SubmissionState::Queued;
      return true;
    }
    std::vector<SqlRow> rows;
    if (!Run("SELECT id, board, score, stars, state, reason, created_at FROM submissions WHERE player_id = $1 AND"
             " client_id = $2",
             {s.Player, s.ClientId}, &rows) ||
        rows.empty())
      return false;
    s.Id = rows[0].Text(0);
    s.Board = rows[0].Text(1);
    s.Score = rows[0].Int(2);
    s.Stars = static_cast<int>(rows[0].Int(3));
    s.State = SubmissionStateOf(rows[0].Text(4));
    s.Reason = rows[0].Text(5);
    s.CreatedAt = rows[0].Int(6);
    return t.Commit(_error);
  });
}

std::optional<Submission> SqlStore::SubmissionById(const std::string& id) {
  return Again([&]() -> std::optional<Submission> {
    std::vector<SqlRow> rows;
    if (!Run("SELECT id, player_id, client_id, board, replay, score, stars, state, reason, created_at FROM submissions"
             " WHERE id = $1",
             {id}, &rows) ||
        rows.empty())
      return std::nullopt;
    const SqlRow& r = rows[0];
    return Submission{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Int(5), static_cast<int>(r.Int(6)),
                      SubmissionStateOf(r.Text(7)), r.Text(8), r.Int(9)};
  });
}

bool SqlStore::FinishSubmission(const std::string& id, bool verified, const std::string& reason, int64_t now) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open() ||
        !Run("UPDATE submissions SET state = $1, reason = $2, finished_at = $3 WHERE id = $4 AND state = 'queued'",
             {std::string(verified ? "verified" : "refused"), verified ? std::string() : reason, now, id}))
      return false;
    if (_db->Changes() == 0) return t.Commit(_error);  // finished already: a second worker's late word
    if (verified) {
      // The player's best stays theirs: a lower or equal later score changes nothing.
      if (!Run("INSERT INTO best (board, player_id, submission_id, score, stars, at) SELECT board, player_id, id, score,"
               " stars, $1 FROM submissions WHERE id = $2 ON CONFLICT (board, player_id) DO UPDATE SET"
               " submission_id = excluded.submission_id, score = excluded.score, stars = excluded.stars, at = excluded.at"
               " WHERE excluded.score > best.score",
               {now, id}) ||
          !Run("UPDATE levels SET plays = plays + 1 WHERE id = (SELECT board FROM submissions WHERE id = $1)", {id}))
        return false;
    }
    return t.Commit(_error);
  });
}

std::vector<BoardEntry> SqlStore::Board(const std::string& board, int64_t offset, int64_t count) {
  return Again([&]() -> std::vector<BoardEntry> {
    std::vector<SqlRow> rows;
    std::vector<BoardEntry> out;
    if (!Run("SELECT b.player_id, p.name, b.score, b.stars, b.submission_id, b.at FROM best b JOIN players p ON"
             " p.id = b.player_id WHERE b.board = $1 ORDER BY b.score DESC, b.at, b.player_id LIMIT $2 OFFSET $3",
             {board, count, offset}, &rows))
      return out;
    for (size_t i = 0; i < rows.size(); ++i) {
      const SqlRow& r = rows[i];
      out.push_back({offset + static_cast<int64_t>(i) + 1, r.Text(0), r.Text(1), r.Int(2), static_cast<int>(r.Int(3)),
                     r.Text(4), r.Int(5)});
    }
    return out;
  });
}

std::optional<BoardEntry> SqlStore::EntryOf(const std::string& board, const std::string& playerId) {
  return Again([&]() -> std::optional<BoardEntry> {
    std::vector<SqlRow> rows;
    if (!Run("SELECT b.player_id, p.name, b.score, b.stars, b.submission_id, b.at FROM best b JOIN players p ON"
             " p.id = b.player_id WHERE b.board = $1 AND b.player_id = $2",
             {board, playerId}, &rows) ||
        rows.empty())
      return std::nullopt;
    const SqlRow& r = rows[0];
    BoardEntry e{0, r.Text(0), r.Text(1), r.Int(2), static_cast<int>(r.Int(3)), r.Text(4), r.Int(5)};
    std::vector<SqlRow> ahead;
    if (!Run(std::string("SELECT COUNT(*) FROM best b WHERE b.board = $1 AND ") + Ahead, {board, e.Score, e.At, e.Player},
             &ahead))
      return std::nullopt;
    e.Rank = ahead.at(0).Int(0) + 1;
    return e;
  });
}

std::optional<Job> SqlStore::Claim(const std::string& worker, int64_t now, int64_t staleBefore) {
  return Again([&]() -> std::optional<Job> {
    SqlTransaction t(*_db, _error);
    if (!t.Open()) return std::nullopt;
    std::vector<SqlRow> rows;
    // The select and the update in one write transaction: on SQLite no other claimer runs in
    // between; PostgreSQL's lock clause makes the same hold row by row.
    if (!Run(std::string("SELECT id, kind, subject, attempts FROM jobs WHERE state = 'queued' OR (state = 'running' AND"
                         " claimed_at < $1) ORDER BY created_at, id LIMIT 1") +
                 std::string(_db->ClaimClause()),
             {staleBefore}, &rows) ||
        rows.empty())
      return std::nullopt;
    Job job{rows[0].Text(0), rows[0].Text(1) == "proof" ? Job::Kind::Proof : Job::Kind::Replay, rows[0].Text(2),
            static_cast<int>(rows[0].Int(3)) + 1};
    if (!Run("UPDATE jobs SET state = 'running', worker = $1, claimed_at = $2, attempts = attempts + 1 WHERE id = $3",
             {worker, now, job.Id}) ||
        !t.Commit(_error))
      return std::nullopt;
    return job;
  });
}

bool SqlStore::Renew(const std::string& jobId, const std::string& worker, int64_t now) {
  return Again([&]() -> bool {
    return Run("UPDATE jobs SET claimed_at = $1 WHERE id = $2 AND worker = $3 AND state = 'running'",
               {now, jobId, worker}) &&
           _db->Changes() == 1;
  });
}

std::optional<JobCounts> SqlStore::CountJobs() {
  return Again([&]() -> std::optional<JobCounts> {
    std::vector<SqlRow> rows;
    if (!Run("SELECT state, COUNT(*) FROM jobs WHERE state IN ('queued', 'running') GROUP BY state", {}, &rows))
      return std::nullopt;
    JobCounts counts;
    for (const SqlRow& r : rows) (r.Text(0) == "queued" ? counts.Queued : counts.Running) = r.Int(1);
    return counts;
  });
}

bool SqlStore::FinishJob(const std::string& jobId) {
  return Again([&]() -> bool {
    return Run("UPDATE jobs SET state = 'done' WHERE id = $1", {jobId});
  });
}

bool SqlStore::RetryJob(const std::string& jobId) {
  return Again([&]() -> bool {
    return Run("UPDATE jobs SET state = 'queued', worker = '' WHERE id = $1 AND state = 'running'", {jobId});
  });
}

bool SqlStore::Collect(const std::string& batchId, const std::vector<std::string>& events, int64_t now, bool& fresh) {
  return Again([&]() -> bool {
    SqlTransaction t(*_db, _error);
    if (!t.Open() || !Run("INSERT INTO batches (id, events, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                          {batchId, static_cast<int64_t>(events.size()), now}))
      return false;
    fresh = _db->Changes() == 1;
    for (size_t i = 0; fresh && i < events.size(); ++i)
      if (!Run("INSERT INTO events (batch_id, n, event) VALUES ($1, $2, $3)", {batchId, static_cast<int64_t>(i), events[i]}))
        return false;
    return t.Commit(_error);
  });
}

int64_t SqlStore::CollectedEvents() {
  return Again([&]() -> int64_t {
    std::vector<SqlRow> rows;
    return Run("SELECT COUNT(*) FROM events", {}, &rows) ? rows.at(0).Int(0) : -1;
  });
}
