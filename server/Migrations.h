#pragma once
// The store's schema as numbered migrations, applied in order and each once. A migration is
// never edited once released: a change is a new one. The types are those SQLite and
// PostgreSQL share (TEXT, BIGINT, DOUBLE PRECISION), ids are made by the server, and times
// are numbers, so one text serves both but where a statement must differ: then it has
// PostgreSQL's text of its own.
#include <vector>

#include "platform/storage/SqlDatabase.h"

struct MigrationStatement {
  MigrationStatement(const char* both) : Sqlite(both), Postgres(both) {}  // implicit: most are one text
  MigrationStatement(const char* sqlite, const char* postgres) : Sqlite(sqlite), Postgres(postgres) {}
  const char* For(SqlDialect d) const { return d == SqlDialect::Postgres ? Postgres : Sqlite; }
  const char* Sqlite;
  const char* Postgres;
};

struct Migration {
  int Version;
  std::vector<MigrationStatement> Statements;
};

const std::vector<Migration>& StoreMigrations();
