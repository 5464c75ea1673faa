#pragma once
// The persistent store of integer settings (the level progress lives here). Kept in an SQLite
// file; every write is on disk before SetInt returns, so a crash right after a win keeps it.
// Reads come from memory. A corrupt file is reported and moved aside, never overwritten; if
// the file cannot be used at all the store keeps values in memory for this run and says so.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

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

  std::string _file;
  std::string _setAside;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _write = nullptr;
  bool _writeFailed = false;
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
  };
  std::unordered_map<std::string, int, KeyHash, std::equal_to<>> _values;
};
