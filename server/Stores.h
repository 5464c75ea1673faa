#pragma once
// The store --db names: a libpq connection URI (postgresql://... or postgres://...) opens a
// PgStore, anything else is an SQLite file. A build made where CMake found no libpq says so
// in one line for a URI.
#include <memory>
#include <string>

#include "platform/storage/SqlDatabase.h"
#include "server/Store.h"

namespace Stores {
// Whether this build speaks PostgreSQL.
bool HasPostgres();
// Why this build cannot open `db` at all (a URI where it has no PostgreSQL); empty when it can.
std::string Unsupported(const std::string& db);
// The store, migrated; null with the reason, which names the database (a URI's password hidden).
std::unique_ptr<Store> Open(const std::string& db, std::string& error);
// The database alone, unmigrated, as another program would reach it: for tests and tools.
std::unique_ptr<SqlDatabase> OpenDatabase(const std::string& db, std::string& error);
}  // namespace Stores
