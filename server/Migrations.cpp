#include "server/Migrations.h"

const std::vector<Migration>& StoreMigrations() {
  static const std::vector<Migration> migrations = {
      {1,
       {
           "CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '',"
           " created_at BIGINT NOT NULL)",
           "CREATE TABLE levels (id TEXT PRIMARY KEY, digest TEXT NOT NULL, author TEXT NOT NULL REFERENCES players(id),"
           " title TEXT NOT NULL, body TEXT NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '',"
           " birds_given BIGINT NOT NULL DEFAULT 0, birds_needed BIGINT NOT NULL DEFAULT 0,"
           " difficulty DOUBLE PRECISION NOT NULL DEFAULT 0, two_star BIGINT NOT NULL DEFAULT 0,"
           " three_star BIGINT NOT NULL DEFAULT 0, rating_sum BIGINT NOT NULL DEFAULT 0,"
           " rating_count BIGINT NOT NULL DEFAULT 0, plays BIGINT NOT NULL DEFAULT 0, reports BIGINT NOT NULL DEFAULT 0,"
           " created_at BIGINT NOT NULL)",
           "CREATE INDEX levels_by_digest ON levels (digest, state)",
           "CREATE INDEX levels_newest ON levels (state, created_at, id)",
           "CREATE INDEX levels_by_author ON levels (author, state, created_at)",
           "CREATE TABLE ratings (level_id TEXT NOT NULL REFERENCES levels(id), player_id TEXT NOT NULL REFERENCES"
           " players(id), stars BIGINT NOT NULL, PRIMARY KEY (level_id, player_id))",
           // PostgreSQL's TEXT holds no NUL, which a JSON string may carry ("\u0000"); SQLite's
           // does. What a client writes freely is BYTEA there: a report's reason, a batch's id.
           {"CREATE TABLE reports (level_id TEXT NOT NULL REFERENCES levels(id), player_id TEXT NOT NULL REFERENCES"
            " players(id), reason TEXT NOT NULL, created_at BIGINT NOT NULL, PRIMARY KEY (level_id, player_id))",
            "CREATE TABLE reports (level_id TEXT NOT NULL REFERENCES levels(id), player_id TEXT NOT NULL REFERENCES"
            " players(id), reason BYTEA NOT NULL, created_at BIGINT NOT NULL, PRIMARY KEY (level_id, player_id))"},
           "CREATE TABLE submissions (id TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id),"
           " client_id TEXT NOT NULL, board TEXT NOT NULL, replay TEXT NOT NULL, score BIGINT NOT NULL,"
           " stars BIGINT NOT NULL, state TEXT NOT NULL, reason TEXT NOT NULL DEFAULT '', created_at BIGINT NOT NULL,"
           " finished_at BIGINT NOT NULL DEFAULT 0, UNIQUE (player_id, client_id))",
           // One row a player and board: their best verified entry, which the ranks are of.
           "CREATE TABLE best (board TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id),"
           " submission_id TEXT NOT NULL REFERENCES submissions(id), score BIGINT NOT NULL, stars BIGINT NOT NULL,"
           " at BIGINT NOT NULL, PRIMARY KEY (board, player_id))",
           "CREATE INDEX best_ranked ON best (board, score DESC, at, player_id)",
           "CREATE TABLE jobs (id TEXT PRIMARY KEY, kind TEXT NOT NULL, subject TEXT NOT NULL, state TEXT NOT NULL,"
           " worker TEXT NOT NULL DEFAULT '', claimed_at BIGINT NOT NULL DEFAULT 0, attempts BIGINT NOT NULL DEFAULT 0,"
           " created_at BIGINT NOT NULL)",
           "CREATE INDEX jobs_waiting ON jobs (state, created_at, id)",
           "CREATE TABLE rate_uses (key TEXT NOT NULL, window_start BIGINT NOT NULL, uses BIGINT NOT NULL,"
           " PRIMARY KEY (key, window_start))",
           {"CREATE TABLE batches (id TEXT PRIMARY KEY, events BIGINT NOT NULL, created_at BIGINT NOT NULL)",
            "CREATE TABLE batches (id BYTEA PRIMARY KEY, events BIGINT NOT NULL, created_at BIGINT NOT NULL)"},
           {"CREATE TABLE events (batch_id TEXT NOT NULL REFERENCES batches(id), n BIGINT NOT NULL, event TEXT NOT NULL,"
            " PRIMARY KEY (batch_id, n))",
            "CREATE TABLE events (batch_id BYTEA NOT NULL REFERENCES batches(id), n BIGINT NOT NULL, event TEXT NOT NULL,"
            " PRIMARY KEY (batch_id, n))"},
       }},
  };
  return migrations;
}
