#pragma once
// The store on PostgreSQL: SqlStore's statements on a PgDatabase, whose job claims take rows
// FOR UPDATE SKIP LOCKED, so that any number of workers on any machines share one database;
// a request whose connection broke is tried once more on a new one (SqlStore::Again). Built
// only where CMake found libpq.
#include <memory>
#include <string>

#include "server/SqlStore.h"

class PgStore final : public SqlStore {
 public:
  // Connects to a libpq URI and migrates; null with the reason, which names the database
  // with its password hidden.
  static std::unique_ptr<PgStore> Open(const std::string& uri, std::string& error);

 private:
  using SqlStore::SqlStore;
};
