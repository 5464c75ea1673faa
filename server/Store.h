#pragma once
// Everything the server keeps, behind one interface: the HTTP processes keep no state of their
// own, so any number of them (and of workers) can share one store. SqlStore implements it on
// SqlDatabase: SQLite, or PostgreSQL (PgStore).
//
// Times are milliseconds since 1970, given by the caller, so that tests choose them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Player {
  std::string Id;
  std::string Name;
  int64_t CreatedAt = 0;
};

enum class LevelState { Proving, Published, Refused };

struct StoredLevel {
  std::string Id;      // SHA-256 of Body
  std::string Digest;  // the game's content digest of it (hex), which replays name
  std::string Author;  // a player id
  std::string Title;
  std::string Body;    // the level file in canonical form
  LevelState State = LevelState::Proving;
  std::string Reason;  // why it was refused
  int BirdsGiven = 0, BirdsNeeded = 0;
  double Difficulty = 0;
  int64_t TwoStarScore = 0, ThreeStarScore = 0;
  int64_t RatingSum = 0, RatingCount = 0, Plays = 0, Reports = 0;
  int64_t CreatedAt = 0;
  double Rating() const { return RatingCount ? double(RatingSum) / double(RatingCount) : 0; }
};

enum class LevelOrder { Newest, BestRated, MostPlayed };

enum class SubmissionState { Queued, Verified, Refused };

struct Submission {
  std::string Id;        // the server's
  std::string Player;
  std::string ClientId;  // the client's choice: a retry with the same one is the same submission
  std::string Board;     // the leaderboard it is for: "game-N-DIGEST" or a published level's id
  std::string Replay;    // the replay file as submitted
  int64_t Score = 0;     // as the replay claims
  int Stars = 0;
  SubmissionState State = SubmissionState::Queued;
  std::string Reason;    // why it was refused
  int64_t CreatedAt = 0;
};

struct BoardEntry {
  int64_t Rank = 0;  // 1 is the best
  std::string Player, Name;
  int64_t Score = 0;
  int Stars = 0;
  std::string Submission;  // whose replay anyone may watch
  int64_t At = 0;
};

struct Job {
  enum class Kind { Replay, Proof };
  std::string Id;
  Kind Type = Kind::Replay;
  std::string Subject;  // a submission id or a level id
  int Attempts = 0;     // claims so far, this one included
};

struct JobCounts {
  int64_t Queued = 0, Running = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // The last error, one line, for the log (never a token: none is stored).
  virtual const std::string& Error() const = 0;
  // The schema version the database is at; -1 when it cannot be read.
  virtual int64_t SchemaVersion() = 0;

  virtual bool AddPlayer(const std::string& id, const std::string& tokenHash, int64_t now) = 0;
  virtual std::optional<Player> PlayerByToken(const std::string& tokenHash) = 0;
  virtual std::optional<Player> PlayerById(const std::string& id) = 0;
  virtual bool SetName(const std::string& playerId, const std::string& name) = 0;

  // Counts one use of `key` in the window that starts at `windowStart`; false when it is over
  // `limit` (the use is counted all the same). Old windows are dropped as it goes.
  virtual bool Allow(const std::string& key, int64_t windowStart, int64_t limit) = 0;

  // A new level and its proof job, in one transaction. An id already there adds nothing:
  // `fresh` says which. False on a store error.
  virtual bool AddLevel(const StoredLevel& level, bool& fresh) = 0;
  virtual std::optional<StoredLevel> LevelById(const std::string& id) = 0;
  // The published level with this content digest (a replay's level), if any.
  virtual std::optional<StoredLevel> LevelByDigest(const std::string& digest) = 0;
  // Published levels, `author` empty for all; ids and numbers only, not the bodies.
  virtual std::vector<StoredLevel> Levels(LevelOrder order, const std::string& author, int64_t offset, int64_t count) = 0;
  // A proof's end: published with its figures, or refused with the reason.
  virtual bool FinishProof(const std::string& levelId, bool won, const StoredLevel& figures, const std::string& reason) = 0;
  // A player's rating, 1 to 5, once: false with `already` when they had rated it.
  virtual bool Rate(const std::string& levelId, const std::string& playerId, int stars, bool& already) = 0;
  virtual bool Report(const std::string& levelId, const std::string& playerId, const std::string& reason, int64_t now,
                      bool& already) = 0;

  // A score's submission and its verification job, in one transaction; the same player and
  // client id again returns the first one untouched (`fresh` false).
  virtual bool Submit(Submission& s, bool& fresh) = 0;
  virtual std::optional<Submission> SubmissionById(const std::string& id) = 0;
  // A verification's end. A verified one enters the board (the player's best counts).
  virtual bool FinishSubmission(const std::string& id, bool verified, const std::string& reason, int64_t now) = 0;

  // The best of each player on `board`, best first, from `offset`.
  virtual std::vector<BoardEntry> Board(const std::string& board, int64_t offset, int64_t count) = 0;
  // The player's own entry with its rank, if they have one.
  virtual std::optional<BoardEntry> EntryOf(const std::string& board, const std::string& playerId) = 0;

  // Takes the oldest job that is queued, or whose claim is older than `staleBefore` (its
  // worker died), for `worker`. Never the same job to two claimers at once.
  virtual std::optional<Job> Claim(const std::string& worker, int64_t now, int64_t staleBefore) = 0;
  // Keeps `worker`'s claim of a running job fresh, so that it is not taken for a dead one's;
  // false when the job is no longer its own (finished, or taken over).
  virtual bool Renew(const std::string& jobId, const std::string& worker, int64_t now) = 0;
  virtual bool FinishJob(const std::string& jobId) = 0;
  // Puts a job back in the queue after a worker failed at it (it keeps its attempts).
  virtual bool RetryJob(const std::string& jobId) = 0;

  // Jobs waiting and jobs being done, for a look at whether the workers keep up; nullopt
  // when the store cannot be read.
  virtual std::optional<JobCounts> CountJobs() = 0;

  // An analytics batch, once by its id; `fresh` false for one seen before.
  virtual bool Collect(const std::string& batchId, const std::vector<std::string>& events, int64_t now, bool& fresh) = 0;
  virtual int64_t CollectedEvents() = 0;
};
