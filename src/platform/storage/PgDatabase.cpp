#include "platform/storage/PgDatabase.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

#include "platform/storage/PgText.h"

namespace {
// libpq's type ids of the parameters it is told the types of (pg_type.dat); a string's is
// left to the statement (0), which reads it as TEXT or BYTEA as its column is.
constexpr Oid Int8Type = 20, Float8Type = 701;
// The key of the advisory lock that servers starting at once take to migrate one at a time.
constexpr int64_t SchemaLockKey = 0x736c696e67;  // "sling"

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

pg_conn* Connect(const std::string& uri) {
  // A server that does not answer fails the start, not hangs it; the URI's own settings win.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"10", "slingshot-server", uri.c_str(), nullptr};
  return PQconnectdbParams(keys, values, 1);
}
}  // namespace

PgDatabase::PgDatabase(pg_conn* conn, std::string uri)
    : _conn(conn), _uri(std::move(uri)), _secrets(PgText::Secrets(_uri)) {}

PgDatabase::~PgDatabase() { PQfinish(_conn); }

std::unique_ptr<PgDatabase> PgDatabase::Open(const std::string& uri, std::string& error) {
  pg_conn* conn = Connect(uri);
  std::unique_ptr<PgDatabase> db(new PgDatabase(conn, uri));
  if (!conn) return error = "out of memory", nullptr;
  if (PQstatus(conn) != CONNECTION_OK) return error = db->Message(PQerrorMessage(conn)), nullptr;
  // libpq prints the server's notices ("already exists, skipping") on stderr, where the
  // server's output is its own lines: they are no errors, and go unsaid.
  PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
  // Times and ids are the server's, so the session's settings change nothing it reads, but
  // the text of values must be UTF-8 both ways.
  if (PQsetClientEncoding(conn, "UTF8") != 0) return error = db->Message(PQerrorMessage(conn)), nullptr;
  return db;
}

std::string PgDatabase::Message(const char* text) const {
  std::string_view m = text ? text : "";
  if (m.starts_with("ERROR:  ")) m.remove_prefix(8);
  return PgText::Scrubbed(m.empty() ? "unknown error" : m, _secrets);
}

bool PgDatabase::Run(std::string_view sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows,
                     std::string& error) {
  _changes = 0;
  if (rows) rows->clear();
  if (PQstatus(_conn) != CONNECTION_OK) {
    _lost = true;
    error = "the connection to the database is lost";
    return false;
  }
  const size_t n = params.size();
  std::vector<Oid> types(n, 0);
  std::vector<std::string> texts(n);
  std::vector<const char*> values(n, nullptr);
  std::vector<int> lengths(n, 0), formats(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (const int64_t* v = std::get_if<int64_t>(&params[i])) {
      types[i] = Int8Type;
      texts[i] = std::to_string(*v);
    } else if (const double* d = std::get_if<double>(&params[i])) {
      types[i] = Float8Type;
      char buffer[64];
      texts[i].assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *d).ptr);
    } else if (const std::string* s = std::get_if<std::string>(&params[i])) {
      values[i] = s->data();
      lengths[i] = static_cast<int>(s->size());
      formats[i] = 1;  // binary: the bytes as they are, a NUL among them
      continue;
    } else {
      continue;  // NULL
    }
    values[i] = texts[i].c_str();
  }
  const std::string text(sql);
  Result r(PQexecParams(_conn, text.c_str(), static_cast<int>(n), types.data(), values.data(), lengths.data(),
                        formats.data(), 0));
  const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* primary = r ? PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    error = Message(primary ? primary : PQerrorMessage(_conn));
    if (PQstatus(_conn) == CONNECTION_BAD) {
      _lost = true;
      error = "the connection to the database was lost: " + error;
    }
    return false;
  }
  const char* changed = PQcmdTuples(r.get());
  _changes = changed && *changed ? std::strtoll(changed, nullptr, 10) : 0;
  if (!rows || status != PGRES_TUPLES_OK) return true;
  const int count = PQntuples(r.get()), columns = PQnfields(r.get());
  rows->reserve(static_cast<size_t>(count));
  for (int t = 0; t < count; ++t) {
    SqlRow row;
    row.Values.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(r.get(), t, c)) {
        row.Values.emplace_back(std::monostate{});
        continue;
      }
      row.Values.push_back(PgText::Value(PQftype(r.get(), c), std::string_view(PQgetvalue(r.get(), t, c),
                                                                              static_cast<size_t>(PQgetlength(r.get(), t, c)))));
    }
    rows->push_back(std::move(row));
  }
  return true;
}

bool PgDatabase::Commit(std::string& error) {
  // COMMIT of a transaction a statement failed in would roll it back and answer success.
  if (PQtransactionStatus(_conn) == PQTRANS_INERROR) {
    Rollback();
    return error = "a statement of the transaction failed, so it was rolled back", false;
  }
  return Run("COMMIT", {}, nullptr, error);
}

void PgDatabase::Rollback() {
  if (PQstatus(_conn) == CONNECTION_OK && PQtransactionStatus(_conn) != PQTRANS_IDLE) {
    std::string ignored;
    Run("ROLLBACK", {}, nullptr, ignored);
  }
}

bool PgDatabase::LockSchema(std::string& error) {
  std::vector<SqlRow> rows;
  return Run("SELECT pg_advisory_xact_lock($1)", {SchemaLockKey}, &rows, error);
}

bool PgDatabase::Reconnect(std::string& error) {
  PQreset(_conn);
  if (PQstatus(_conn) != CONNECTION_OK) {
    error = Message(PQerrorMessage(_conn));
    return false;
  }
  if (PQsetClientEncoding(_conn, "UTF8") != 0) return error = Message(PQerrorMessage(_conn)), false;
  _lost = false;
  return true;
}
