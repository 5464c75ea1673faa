#include "server/Stores.h"

#include "platform/storage/PgText.h"
#include "server/SqlStore.h"
#ifdef SLINGSHOT_POSTGRES
#include "platform/storage/PgDatabase.h"
#include "server/PgStore.h"
#endif

namespace {
// How long an SQLite connection waits for another process's write, in milliseconds.
constexpr int SqliteBusyMs = 5000;
constexpr const char* NoPostgres =
    "this build of slingshot-server has no PostgreSQL (libpq was not found when it was configured); --db takes an"
    " SQLite file";
}  // namespace

bool Stores::HasPostgres() {
#ifdef SLINGSHOT_POSTGRES
  return true;
#else
  return false;
#endif
}

std::string Stores::Unsupported(const std::string& db) { return PgText::IsUri(db) && !HasPostgres() ? NoPostgres : ""; }

std::unique_ptr<SqlDatabase> Stores::OpenDatabase(const std::string& db, std::string& error) {
  if (error = Unsupported(db); !error.empty()) return nullptr;
#ifdef SLINGSHOT_POSTGRES
  if (PgText::IsUri(db)) {
    std::unique_ptr<SqlDatabase> pg = PgDatabase::Open(db, error);
    if (!pg) error = PgText::Redacted(db) + ": " + error;
    return pg;
  }
#endif
  std::unique_ptr<SqlDatabase> sqlite = SqlDatabase::OpenSqlite(db, SqliteBusyMs, error);
  if (!sqlite) error = db + ": " + error;
  return sqlite;
}

std::unique_ptr<Store> Stores::Open(const std::string& db, std::string& error) {
#ifdef SLINGSHOT_POSTGRES
  if (PgText::IsUri(db)) return PgStore::Open(db, error);
#endif
  std::unique_ptr<SqlDatabase> sql = OpenDatabase(db, error);
  if (!sql) return nullptr;
  std::unique_ptr<SqlStore> store = SqlStore::Open(std::move(sql), error);
  if (!store) error = db + ": " + error;
  return store;
}
