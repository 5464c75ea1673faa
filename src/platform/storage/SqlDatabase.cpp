#include "platform/storage/SqlDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <thread>

int64_t SqlRow::Int(size_t i) const {
  const SqlValue& v = Values.at(i);
  if (const int64_t* n = std::get_if<int64_t>(&v)) return *n;
  if (const double* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  if (const std::string* s = std::get_if<std::string>(&v)) return std::strtoll(s->c_str(), nullptr, 10);
  return 0;
}

double SqlRow::Real(size_t i) const {
  const SqlValue& v = Values.at(i);
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const int64_t* n = std::get_if<int64_t>(&v)) return static_cast<double>(*n);
  if (const std::string* s = std::get_if<std::string>(&v)) return std::strtod(s->c_str(), nullptr);
  return 0;
}

std::string SqlRow::Text(size_t i) const {
  const SqlValue& v = Values.at(i);
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  if (const int64_t* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
  if (const double* d = std::get_if<double>(&v)) return std::to_string(*d);
  return {};
}

namespace {
class SqliteDatabase final : public SqlDatabase {
 public:
  explicit SqliteDatabase(sqlite3* db) : _db(db) {}
  ~SqliteDatabase() override { sqlite3_close_v2(_db); }

  bool Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows,
           std::string& error) override {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
      return Fail(error, nullptr);
    // One statement a call: a second one in the text would run unseen, unbound.
    if (tail && std::string_view(tail, sql.data() + sql.size() - tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
      sqlite3_finalize(stmt);
      error = "one statement at a time";
      return false;
    }
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(params.size())) {
      error = "the statement takes " + std::to_string(sqlite3_bind_parameter_count(stmt)) + " parameters, " +
              std::to_string(params.size()) + " given";
      sqlite3_finalize(stmt);
      return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
      const int n = static_cast<int>(i + 1);
      int rc = SQLITE_OK;
      if (const int64_t* v = std::get_if<int64_t>(&params[i])) rc = sqlite3_bind_int64(stmt, n, *v);
      else if (const double* d = std::get_if<double>(&params[i])) rc = sqlite3_bind_double(stmt, n, *d);
      else if (const std::string* s = std::get_if<std::string>(&params[i]))
        rc = sqlite3_bind_text64(stmt, n, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      else rc = sqlite3_bind_null(stmt, n);
      if (rc != SQLITE_OK) return Fail(error, stmt);
    }
    if (rows) rows->clear();
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return Fail(error, stmt);
      if (!rows) continue;
      SqlRow row;
      const int columns = sqlite3_column_count(stmt);
      row.Values.reserve(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER: row.Values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c))); break;
          case SQLITE_FLOAT: row.Values.emplace_back(sqlite3_column_double(stmt, c)); break;
          case SQLITE_NULL: row.Values.emplace_back(std::monostate{}); break;
          default: {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, c));
            row.Values.emplace_back(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
          }
        }
      }
      rows->push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return true;
  }

  int64_t Changes() const override { return sqlite3_changes64(_db); }
  bool Begin(std::string& error) override { return Run("BEGIN IMMEDIATE", {}, nullptr, error); }
  bool Commit(std::string& error) override { return Run("COMMIT", {}, nullptr, error); }
  void Rollback() override {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  std::string_view ClaimClause() const override { return {}; }
  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
  bool LockSchema(std::string&) override { return true; }

 private:
  bool Fail(std::string& error, sqlite3_stmt* stmt) {
    error = sqlite3_errmsg(_db);
    if (stmt) sqlite3_finalize(stmt);
    return false;
  }
  sqlite3* _db;
};
}  // namespace

std::unique_ptr<SqlDatabase> SqlDatabase::OpenSqlite(const std::string& file, int busyMs, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyMs);
  auto out = std::make_unique<SqliteDatabase>(db);
  // A file that is not a database fails at its first read, here, not at a later request.
  std::vector<SqlRow> mode;
  // Two connections switching a new file to WAL at once: the loser's busy handler is not
  // called (waiting could deadlock), so it waits here, as long as for any other write.
  for (int waited = 0; !out->Run("PRAGMA journal_mode=WAL", {}, &mode, error); waited += 10) {
    if ((sqlite3_errcode(db) & 0xff) != SQLITE_BUSY || waited >= busyMs) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!out->Run("PRAGMA foreign_keys=ON", {}, nullptr, error) ||
      !out->Run("PRAGMA synchronous=NORMAL", {}, nullptr, error))
    return nullptr;
  return out;
}
