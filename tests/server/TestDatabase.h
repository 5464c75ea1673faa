#pragma once
// The database a server test runs on, as --db names it: a file in the test's folder, or a
// fresh private PostgreSQL cluster there. Tests are parameterised by the backend; the
// PostgreSQL cases carry the CTest label `postgresql` (tests/server/CMakeLists.txt) and skip,
// saying why, where this build or this machine has no PostgreSQL.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "server/Stores.h"
#include "tests/common/PgCluster.h"
#include "tests/common/TestHost.h"

enum class Backend { Sqlite, Postgres };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Postgres ? "postgresql" : "sqlite";
}
// gtest's words for a parameter, which CTest's listing shows.
inline void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::Postgres ? "postgresql" : "sqlite");
}

class TestDatabase {
 public:
  TestDatabase(Backend backend, const TempDir& dir) : _backend(backend) {
    if (backend == Backend::Sqlite) {
      _db = (dir.Path() / "server.db").string();
      return;
    }
    if (!Stores::HasPostgres()) {
      _skip = "this build has no PostgreSQL: CMake found no libpq (scripts/setup installs libpq-dev)";
      return;
    }
    _cluster = std::make_unique<PgCluster>(dir.Path());
    if (_cluster->Missing()) _skip = _cluster->Why();
    else if (_cluster->Uri().empty()) _error = _cluster->Why();
    _db = _cluster->Uri();
  }

  Backend Kind() const { return _backend; }
  // What --db takes.
  const std::string& Db() const { return _db; }
  // Why the case cannot run here (no PostgreSQL); empty when it can.
  const std::string& Skip() const { return _skip; }
  // Why the database could not be made, which is a failure.
  const std::string& Error() const { return _error; }

 private:
  Backend _backend;
  std::unique_ptr<PgCluster> _cluster;
  std::string _db, _skip, _error;
};

// In SetUp: skips the case, or fails it, unless its database is ready.
#define SLINGSHOT_NEED_DATABASE(database)                                 \
  do {                                                                    \
    if (!(database).Skip().empty()) GTEST_SKIP() << (database).Skip();    \
    ASSERT_TRUE((database).Error().empty()) << (database).Error();        \
  } while (0)
