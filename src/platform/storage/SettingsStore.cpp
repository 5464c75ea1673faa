#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace {
// Two starts at once each check and prepare the file: the other's short write lock is waited
// for, in milliseconds (a start, not a frame).
constexpr int OpenWaitMs = 2000;

bool IsLocked(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsCorruption(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite's message, with the system's reason where there is one ("disk I/O error" alone does
// not tell a full disk from a failing one).
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  if (int err = sqlite3_system_errno(db)) text += std::string(" (") + std::strerror(err) + ")";
  return text;
}
}  // namespace

SettingsStore::SettingsStore(std::string file) : _file(std::move(file)) {
  // One error line for a store that cannot be used, naming why: the player sees one cause.
  std::string why;
  if (Open(why)) return;
  CloseDb();
  if (!_setAside.empty() && Open(why)) return;  // a fresh file where the corrupt one was
  CloseDb();
  if (ReadPastBlockedJournal()) return;
  Log::Error("SETTINGS: [" + _file + "] " + (why.empty() ? std::string("the store cannot be used") : why) +
             "; progress of this run is kept in memory only and will not be saved");
}

SettingsStore::~SettingsStore() {
  // The last changes of a run (a win just before quitting) wait longer for a lock.
  if (!_pending.empty() && !Flush(2.0))
    Log::Error("SETTINGS: [" + _file + "] the store stayed locked by another program; " +
               std::to_string(_pending.size()) + " changes of this run are not saved");
  CloseDb();
}

double SettingsStore::Now() {
  if (Host* host = Host::CurrentOrNull()) return host->GetClock().RealTime();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool SettingsStore::ReadPastBlockedJournal() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string journal = _file + "-journal";
  if (!fs::is_directory(journal, ec) || !fs::is_regular_file(_file, ec)) return false;
  // A folder is never a journal left by a crash, so the file holds the stored values as they
  // are; "immutable" reads them without looking for one.
  std::string uri = "file:";
  for (char c : fs::absolute(_file, ec).string()) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  uri += "?immutable=1";
  std::string why;
  bool read = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
              LoadAll(why);
  CloseDb();
  if (!read) {
    _values.clear();
    return false;
  }
  Log::Error("SETTINGS: [" + _file + "] a folder stands where the store's journal goes (" + journal +
             "); the stored progress is read, but progress of this run is kept in memory only");
  return true;
}

SettingsStore* SettingsStore::Instance() { return Host::FindSystem<SettingsStore>(); }

void SettingsStore::CloseDb() {
  if (_write) sqlite3_finalize(_write);
  _write = nullptr;
  if (_db) sqlite3_close(_db);
  _db = nullptr;
}

bool SettingsStore::Open(std::string& why) {
  int rc = sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = "cannot open the store: " + (_db ? ErrorText(_db) : std::string(sqlite3_errstr(rc)));
    return false;
  }
  sqlite3_busy_timeout(_db, OpenWaitMs);
  // FULL: a commit is on disk (journal and database) before the write returns.
  sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
  std::string verdict;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  if (IsCorruption(rc) || (rc == SQLITE_ROW && verdict != "ok")) {
    why = MoveAside(verdict.empty() ? sqlite3_errstr(rc) : verdict);
    return false;
  }
  rc = sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (IsCorruption(rc)) {
    why = MoveAside(sqlite3_errmsg(_db));
    return false;
  }
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_READONLY) {
    why = "cannot prepare the store: " + ErrorText(_db);
    return false;
  }
  if (!LoadAll(why)) return false;
  rc = sqlite3_prepare_v2(_db,
                          "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &_write, nullptr);
  if (rc != SQLITE_OK) {
    why = "cannot prepare writes: " + ErrorText(_db);
    return false;
  }
  sqlite3_busy_timeout(_db, static_cast<int>(LockWait * 1000));
  return true;
}

bool SettingsStore::LoadAll(std::string& why) {
  sqlite3_stmt* read = nullptr;
  int rc = sqlite3_prepare_v2(_db, "SELECT key, value FROM settings", -1, &read, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(read, 0);
    if (!key) continue;
    sqlite3_int64 v = sqlite3_column_int64(read, 1);
    // Values are 32-bit; anything wider was not written by us and is clamped, not wrapped.
    _values[reinterpret_cast<const char*>(key)] =
        static_cast<int>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(read);
  if (rc == SQLITE_DONE || rc == SQLITE_OK) return true;
  if (IsCorruption(rc)) {
    _values.clear();
    why = MoveAside(sqlite3_errstr(rc));
  } else {
    why = std::string("cannot read the store: ") + sqlite3_errstr(rc);
  }
  return false;
}

std::string SettingsStore::MoveAside(const std::string& why) {
  CloseDb();
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string target;
  for (int n = 1; n < 1000; ++n) {
    target = _file + ".corrupt-" + std::to_string(n);
    if (!fs::exists(target, ec)) break;
  }
  fs::rename(_file, target, ec);
  if (ec) {
    _setAside.clear();
    return "the store is corrupt (" + why + ") and cannot be moved aside: " + ec.message();
  }
  // A journal left beside a corrupt file belongs to it, not to the fresh one.
  fs::rename(_file + "-journal", target + "-journal", ec);
  _setAside = target;
  Log::Error("SETTINGS: [" + _file + "] the store is corrupt (" + why + "); kept aside as " + target +
             " and starting afresh");
  return {};
}

int SettingsStore::Write(std::string_view key, int value) {
  sqlite3_bind_text(_write, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(_write, 2, value);
  const int rc = sqlite3_step(_write);
  sqlite3_reset(_write);
  sqlite3_clear_bindings(_write);
  return rc;
}

bool SettingsStore::WritePending() {
  size_t done = 0;
  for (; done < _pending.size(); ++done) {
    const int rc = Write(_pending[done].first, _pending[done].second);
    if (IsLocked(rc)) break;
    if (rc != SQLITE_DONE && !_writeFailed) {
      _writeFailed = true;
      Log::Error("SETTINGS: [" + _file + "] cannot save '" + _pending[done].first + "': " + ErrorText(_db) +
                 "; progress of this run is kept in memory only");
    }
  }
  _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(done));
  if (!_pending.empty()) return false;
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module.persistData) Module.persistData(); });
#endif
  if (_toldLocked) Log::Info("SETTINGS: [" + _file + "] the store is free again; the waiting changes are saved");
  _toldLocked = false;
  return true;
}

bool SettingsStore::Flush(double seconds) {
  if (_pending.empty() || !_db) return _pending.empty();
  sqlite3_busy_timeout(_db, static_cast<int>(seconds * 1000));
  const bool saved = WritePending();
  sqlite3_busy_timeout(_db, static_cast<int>(LockWait * 1000));
  return saved;
}

void SettingsStore::OnAfterUpdate() {
  if (_pending.empty() || Now() < _nextTry) return;
  if (WritePending()) return;
  _retryWait = std::min(_retryWait * 2, LastRetry);
  _nextTry = Now() + _retryWait;
  if (!_toldLocked && Now() - _lockedSince > LockedTooLong) {
    _toldLocked = true;
    Log::Error("SETTINGS: [" + _file + "] the store has been locked by another program (another copy of the game?) for " +
               std::to_string(static_cast<int>(LockedTooLong)) + " s; " + std::to_string(_pending.size()) +
               " changes are kept and saved once it is free");
  }
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = _values.find(key);
  return it == _values.end() ? defaultValue : it->second;
}

bool SettingsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = _values.find(key);
  if (it == _values.end()) _values.emplace(std::string(key), value);
  else it->second = value;
  if (_write) {
    // Behind writes that wait for a lock, a write waits too: the file keeps their order.
    int rc = _pending.empty() ? Write(key, value) : SQLITE_BUSY;
    if (IsLocked(rc)) {
      auto waiting = std::find_if(_pending.begin(), _pending.end(), [&](const auto& p) { return p.first == key; });
      if (waiting != _pending.end()) waiting->second = value;
      else _pending.emplace_back(std::string(key), value);
      if (_pending.size() == 1) {
        _lockedSince = Now();
        _retryWait = FirstRetry;
        _nextTry = _lockedSince + _retryWait;
      }
    } else if (rc != SQLITE_DONE && !_writeFailed) {
      // Once: the reason does not change from one write to the next.
      _writeFailed = true;
      Log::Error("SETTINGS: [" + _file + "] cannot save '" + std::string(key) + "': " + ErrorText(_db) +
                 "; progress of this run is kept in memory only");
    } else if (rc == SQLITE_DONE) {
      _writeFailed = false;
#ifdef __EMSCRIPTEN__
      // In a browser the file lives in memory until the page copies it to IndexedDB.
      EM_ASM({ if (Module.persistData) Module.persistData(); });
#endif
    }
  }
  Trace::Event("settings", {{"key", key}, {"value", value}});
}

std::string SettingsStore::IntegrityCheck(const std::string& file) {
  sqlite3* db = nullptr;
  std::string verdict;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    verdict = db ? sqlite3_errmsg(db) : "cannot open";
  } else {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW) {
      const unsigned char* line = sqlite3_column_text(check, 0);
      if (!verdict.empty()) verdict += "; ";
      verdict += line ? reinterpret_cast<const char*>(line) : "?";
    }
    if (rc != SQLITE_OK || verdict.empty()) verdict = sqlite3_errmsg(db);
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}
