#pragma once
// SqlDatabase on PostgreSQL through libpq, for the server's store: one connection, opened from
// a libpq connection URI. Every statement goes by PQexecParams with its values bound (strings
// in binary form, so that a BYTEA column takes any bytes); a connection string's password
// never reaches an error message. A connection that breaks is noticed and can be made again.
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/SqlDatabase.h"

struct pg_conn;

class PgDatabase final : public SqlDatabase {
 public:
  // Connects; null with libpq's reason, its secrets cut out.
  static std::unique_ptr<PgDatabase> Open(const std::string& uri, std::string& error);
  ~PgDatabase() override;

  bool Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows,
           std::string& error) override;
  int64_t Changes() const override { return _changes; }
  bool Begin(std::string& error) override { return Run("BEGIN", {}, nullptr, error); }
  bool Commit(std::string& error) override;
  void Rollback() override;
  std::string_view ClaimClause() const override { return " FOR UPDATE SKIP LOCKED"; }
  SqlDialect Dialect() const override { return SqlDialect::Postgres; }
  bool LockSchema(std::string& error) override;

  bool Lost() const override { return _lost; }
  bool Reconnect(std::string& error) override;

 private:
  PgDatabase(pg_conn* conn, std::string uri);
  std::string Message(const char* text) const;

  pg_conn* _conn;
  std::string _uri;
  std::vector<std::string> _secrets;
  int64_t _changes = 0;
  bool _lost = false;
};
