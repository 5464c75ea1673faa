#include "bench/LoadCheck.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "bench/LoadClient.h"
#include "platform/storage/PgText.h"
#include "platform/storage/SqlDatabase.h"
#ifdef SLINGSHOT_POSTGRES
#include "platform/storage/PgDatabase.h"
#endif

namespace {
int64_t One(SqlDatabase& db, const std::string& sql, const std::vector<SqlValue>& params, std::string& error) {
  std::vector<SqlRow> rows;
  if (!db.Run(sql, params, &rows, error) || rows.empty()) return -1;
  return rows[0].Int(0);
}

struct Verdict {
  bool Ok = true;
  void Line(bool good, const std::string& text) {
    std::printf("check: %-4s %s\n", good ? "ok" : "FAIL", text.c_str());
    Ok = Ok && good;
  }
};
}  // namespace

bool CheckLoad(const std::string& url, const std::string& db, const std::vector<LoadPlayer>& players,
               const std::vector<LoadSubmission>& accepted, int unanswered) {
  LoadStats stats;
  LoadClient api(url, stats);
  Verdict v;
  std::map<std::string, int> states;
  std::set<std::string> ids;
  for (const LoadSubmission& s : accepted) {
    ids.insert(s.Id);
    const ApiAnswer a = api.Call("", "GET", "/v1/scores/" + s.Id);
    ++states[a.Status == 404 ? "lost" : a.Status != 200 ? "unread" : a.Body.value("state", "?")];
  }
  v.Line(ids.size() == accepted.size(),
         std::to_string(accepted.size()) + " submissions answered 2xx, under " + std::to_string(ids.size()) + " ids");
  std::string seen;
  for (const auto& [state, n] : states) seen += " " + std::to_string(n) + " " + state;
  v.Line(states["verified"] == static_cast<int>(accepted.size()), "each is verified:" + seen);

  // Each player's entry: there, one of their own submissions, and their best.
  std::map<size_t, int64_t> best;
  std::map<size_t, std::set<std::string>> theirs;
  for (const LoadSubmission& s : accepted) {
    best[s.Player] = std::max(best[s.Player], s.Score);
    theirs[s.Player].insert(s.Id);
  }
  int right = 0;
  std::string board;
  for (const auto& [player, score] : best) {
    const ApiAnswer a = api.Call("", "GET", "/v1/boards/game-1/me", "", players.at(player).Token);
    if (a.Status != 200 || !a.Body["entry"].is_object()) continue;
    board = a.Body.value("board", "");
    const nlohmann::json& e = a.Body["entry"];
    right += theirs[player].count(e.value("submission", "")) && e.value("score", int64_t{-1}) == score;
  }
  v.Line(right == static_cast<int>(best.size()), std::to_string(best.size()) + " players submitted; " +
                                                     std::to_string(right) + " have their best on the board");
  std::set<std::string> onBoard, boardPlayers;
  int entries = 0;
  for (int page = 0; page < 2; ++page) {
    const ApiAnswer a = api.Call("", "GET", "/v1/boards/game-1?size=50&page=" + std::to_string(page));
    if (a.Status != 200) continue;
    for (const nlohmann::json& e : a.Body["entries"]) {
      ++entries;
      onBoard.insert(e.value("submission", ""));
      boardPlayers.insert(e.value("playerId", ""));
    }
  }
  v.Line(onBoard.size() == static_cast<size_t>(entries) && boardPlayers.size() == static_cast<size_t>(entries),
         "the board's top " + std::to_string(entries) + " entries hold no player and no submission twice");

  // The statements below are the same text on either backend, as the store's are.
  std::string error;
  std::unique_ptr<SqlDatabase> sql;
  if (PgText::IsUri(db)) {
#ifdef SLINGSHOT_POSTGRES
    sql = PgDatabase::Open(db, error);
#endif
  } else if (!db.empty() && std::filesystem::is_regular_file(db)) {
    sql = SqlDatabase::OpenSqlite(db, 5000, error);
  }
  if (!sql && error.empty()) {
    std::printf("check: this build cannot read the database: checked through the API only\n");
    return v.Ok;
  }
  if (!sql) {
    v.Line(false, PgText::Redacted(db) + ": " + error);
    return v.Ok;
  }
  const int64_t rows = One(*sql, "SELECT COUNT(*) FROM submissions", {}, error);
  v.Line(rows >= static_cast<int64_t>(accepted.size()) && rows <= static_cast<int64_t>(accepted.size()) + unanswered,
         "the database holds " + std::to_string(rows) + " submissions (" + std::to_string(unanswered) +
             " sent got no answer)");
  const int64_t jobless = One(*sql,
                              "SELECT COUNT(*) FROM submissions s WHERE (SELECT COUNT(*) FROM jobs j WHERE j.kind ="
                              " 'replay' AND j.subject = s.id) <> 1",
                              {}, error);
  const int64_t open = One(*sql, "SELECT COUNT(*) FROM jobs WHERE state <> 'done'", {}, error);
  const int64_t again = One(*sql, "SELECT COUNT(*) FROM jobs WHERE attempts > 1", {}, error);
  v.Line(jobless == 0 && open == 0, std::to_string(jobless) + " submissions without exactly one job, " +
                                        std::to_string(open) + " jobs not done; " + std::to_string(again) +
                                        " jobs played more than once (a dead worker's taken over)");
  const int64_t bestRows = One(*sql, "SELECT COUNT(*) FROM best WHERE board = $1", {board}, error);
  const int64_t bestIds = One(*sql, "SELECT COUNT(DISTINCT submission_id) FROM best WHERE board = $1", {board}, error);
  v.Line(bestRows == static_cast<int64_t>(best.size()) && bestIds == bestRows,
         "board " + board + ": " + std::to_string(bestRows) + " entries of " + std::to_string(bestIds) + " submissions");
  if (!error.empty()) v.Line(false, "the database: " + error);
  return v.Ok;
}
