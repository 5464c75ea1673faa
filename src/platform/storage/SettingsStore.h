#pragma once
// The persistent store of integer settings (the level progress lives here). Kept in an SQLite
// file; every write is on disk before SetInt returns, so a crash right after a win keeps it.
// Reads come from memory. A corrupt file is reported and moved aside, never overwritten; if
// the file cannot be used at all the store keeps values in memory for this run and says so.
// Two copies of the game may share one file: a write that finds it locked by the other waits
// a little, and otherwise stays pending and is tried again, later and later, until it is on
// disk (a win is never dropped for a lock).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Host.h"

struct sqlite3;
struct sqlite3_stmt;

class SettingsStore : public HostSystem {
 public:
  // Opens or creates the store at `file`.
  explicit SettingsStore(std::string file);
  ~SettingsStore() override;

  // The store of the running host, or null when it has none.
  static SettingsStore* Instance();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  bool HasKey(std::string_view key) const;
  // False when values only live in memory because the file could not be used.
  bool IsDurable() const { return _db != nullptr && !_writeFailed; }
  // Writes that found the file locked and wait to be tried again.
  size_t Pending() const { return _pending.size(); }
  // Tries the pending writes now, waiting up to `seconds` for the lock; true when none is left.
  bool Flush(double seconds);
  // Pending writes are tried again once their wait is over (the host's real time).
  void OnAfterUpdate() override;

  // How long a write waits for another copy's lock before it is left pending, in seconds: a
  // frame's worth, so the game never stalls on it.
  static constexpr double LockWait = 0.05;
  // Waits between tries of pending writes, doubling from the first to the last, in seconds.
  static constexpr double FirstRetry = 0.25, LastRetry = 8;
  // Past this long locked, one line says so (the writes are still tried), in seconds.
  static constexpr double LockedTooLong = 5;
  const std::string& File() const { return _file; }
  // Where a corrupt file was moved, if one was.
  const std::string& SetAside() const { return _setAside; }
  // SQLite's full integrity check of the file at `file`: "ok", or what is wrong with it.
  static std::string IntegrityCheck(const std::string& file);

 private:
  // False with `why` set, unless the failure was already told (a corrupt file moved aside).
  bool Open(std::string& why);
  bool LoadAll(std::string& why);
  // For a store whose journal place is taken by a folder: reads the values without writing.
  bool ReadPastBlockedJournal();
  void CloseDb();
  // Empty once it is moved and said so; else why it could not be.
  std::string MoveAside(const std::string& why);
  // One write to the file; SQLite's result code.
  int Write(std::string_view key, int value);
  // Tries the pending writes in the order they were made; false when the file is still locked.
  bool WritePending();
  static double Now();

  std::string _file;
  std::string _setAside;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _write = nullptr;
  bool _writeFailed = false;
  std::vector<std::pair<std::string, int>> _pending;  // locked out: key and its latest value
  double _lockedSince = 0, _nextTry = 0, _retryWait = FirstRetry;
  bool _toldLocked = false;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  std::unordered_map<std::string, int, KeyHash, std::equal_to<>> _values;
};
