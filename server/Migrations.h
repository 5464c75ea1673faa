#pragma once
// The store's schema as numbered migrations, applied in order and each once. A migration is
// never edited once released: a change is a new one. The types are those SQLite and
// PostgreSQL share (TEXT, BIGINT, DOUBLE PRECISION), ids are made by the server, and times
// are numbers, so the one schema serves both.
#include <vector>

struct Migration {
  int Version;
  std::vector<const char*> Statements;
};

const std::vector<Migration>& StoreMigrations();
