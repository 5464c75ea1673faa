#pragma once
// Wins waiting for the score server, kept in a folder of the data folder: one file a win,
// `KEY.replay`, holding the replay as SAVE REPLAY writes it; KEY is the win's idempotency key
// (docs/server.md), the same on every retry, so a win sent twice is one submission.
//
// A file is written whole (a temporary renamed into place) under a name no other win has, so
// two copies of the game on one data folder never overwrite each other's wins; both may send
// the same one, which the key makes one entry on the server. A win leaves the folder only once
// the server has answered for it.
#include <cstddef>
#include <string>
#include <vector>

class ScoreQueue {
 public:
  // A win's replay is a few KiB; the server takes request bodies up to 16 MiB.
  static constexpr size_t MaxReplayBytes = 16u << 20;
  // Wins kept while the server cannot be reached: months of play offline. A win past it is
  // not kept, and the player is told.
  static constexpr size_t MaxEntries = 200;
  static constexpr const char* Suffix = ".replay";

  explicit ScoreQueue(std::string folder) : _folder(std::move(folder)) {}

  // A fresh key: 32 hexadecimal digits from the system's random source.
  static std::string NewKey();
  // What the server takes as a key: 1 to 64 letters, digits, '-' and '_'.
  static bool ValidKey(const std::string& key);

  // False with `why` set when the key is not one, the replay is over the bound, the queue is
  // full or the file cannot be written.
  bool Add(const std::string& key, const std::string& replay, std::string& why);
  // The keys waiting, oldest first; files that are not a queued win are left alone.
  std::vector<std::string> Keys() const;
  bool Read(const std::string& key, std::string& replay, std::string& why) const;
  // Gone already (the other copy sent it) is no fault.
  void Remove(const std::string& key);
  const std::string& Folder() const { return _folder; }

 private:
  std::string PathOf(const std::string& key) const;
  std::string _folder;
};
