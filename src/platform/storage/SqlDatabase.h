#pragma once
// A SQL database reached through statements with bound parameters only: the text of a
// statement never holds a value from outside. Parameters are written $1, $2, ... in the order
// they are first used, which both SQLite and PostgreSQL read, so one statement serves both.
// The SQLite backend is here, beside the game's settings store; PostgreSQL's is PgDatabase,
// a target of its own that only the server links.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;  // monostate: NULL

// Whose SQL a database speaks, for the few statements that must differ (docs/server.md).
enum class SqlDialect { Sqlite, Postgres };

struct SqlRow {
  std::vector<SqlValue> Values;
  bool IsNull(size_t i) const { return std::holds_alternative<std::monostate>(Values.at(i)); }
  int64_t Int(size_t i) const;        // 0 for NULL; a real is truncated
  double Real(size_t i) const;        // 0 for NULL
  std::string Text(size_t i) const;   // empty for NULL; a number as its digits
};

class SqlDatabase {
 public:
  virtual ~SqlDatabase() = default;

  // Runs one statement; its rows (if any) into `rows` when given. False with the reason.
  virtual bool Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows,
                   std::string& error) = 0;
  // Rows the last insert, update or delete changed.
  virtual int64_t Changes() const = 0;
  // A transaction that takes the write lock at once (so that what it reads is not changed
  // under it by another process before it writes), and its end.
  virtual bool Begin(std::string& error) = 0;
  virtual bool Commit(std::string& error) = 0;
  virtual void Rollback() = 0;
  // What a SELECT that claims rows for this connection ends with: nothing on SQLite, whose
  // write transaction already excludes every other writer; PostgreSQL's FOR UPDATE SKIP
  // LOCKED lets claimers pass each other's rows.
  virtual std::string_view ClaimClause() const = 0;
  virtual SqlDialect Dialect() const = 0;
  // Inside a transaction: waits until no other connection is migrating the schema. SQLite's
  // write transaction is that lock already; PostgreSQL's lets two servers that start at once
  // each create the same table.
  virtual bool LockSchema(std::string& error) = 0;
  // Whether the connection broke during the last statement, and making it again: one over a
  // network (PostgreSQL's) can break, a file's does not.
  virtual bool Lost() const { return false; }
  virtual bool Reconnect(std::string& error) { return error = "this database does not connect again", false; }

  // Opens (or makes) an SQLite file: write-ahead log, a wait of `busyMs` for another
  // process's write, foreign keys on. Null with the reason.
  static std::unique_ptr<SqlDatabase> OpenSqlite(const std::string& file, int busyMs, std::string& error);
};

// Rolls back unless committed: every early return of a transaction leaves the data as it was.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlDatabase& db, std::string& error) : _db(db), _open(db.Begin(error)) {}
  ~SqlTransaction() {
    if (_open) _db.Rollback();
  }
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  bool Open() const { return _open; }
  bool Commit(std::string& error) {
    if (!_open) return false;
    _open = false;
    if (_db.Commit(error)) return true;
    _db.Rollback();
    return false;
  }

 private:
  SqlDatabase& _db;
  bool _open;
};
