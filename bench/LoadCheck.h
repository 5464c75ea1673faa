#pragma once
// The check after a load with a fault in it: every submission answered 2xx is verified and on
// the board of level 1 once, through the API, and (on an SQLite file) in the database itself:
// one job a submission, every job done, no submission the client was not told of. It prints
// what it checked and what it found.
#include <cstdint>
#include <string>
#include <vector>

struct LoadPlayer {
  std::string Id, Token;
};

struct LoadSubmission {
  size_t Player = 0;  // an index into the players
  std::string Key, Id;
  int64_t Score = 0;
};

// True when nothing was lost or doubled. `unanswered` submissions got no answer after every
// try: the client was never told they were taken, so the database may hold them or not.
bool CheckLoad(const std::string& url, const std::string& db, const std::vector<LoadPlayer>& players,
               const std::vector<LoadSubmission>& accepted, int unanswered);
