#include "platform/sdk/ScoreAnswers.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"

namespace {
using nlohmann::json;

bool Parse(const std::string& body, json& j, std::string& why) {
  if (!JsonDepthAllowed(body, why)) return false;
  j = json::parse(body, nullptr, false);
  if (!j.is_object()) {
    why = j.is_discarded() ? "not JSON" : "not a JSON object";
    return false;
  }
  return true;
}

bool Id(const json& j, const char* key, size_t most, std::string& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string() || !ScoreAnswers::PlainId(it->get_ref<const std::string&>(), most)) {
    why = std::string(key) + ": missing, or not an id";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// A text shown to the player: one printable line, bounded.
std::string Shown(const json& j, const char* key, size_t most) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return {};
  return Log::Printable(it->get_ref<const std::string&>(), most);
}

bool Whole(const json& j, const char* key, int64_t low, int64_t high, int64_t& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < low || it->get<int64_t>() > high) {
    why = std::string(key) + ": missing, or not a whole number from " + std::to_string(low) + " to " +
          std::to_string(high);
    return false;
  }
  out = it->get<int64_t>();
  return true;
}

constexpr int64_t MostScore = int64_t(1) << 53;  // what a JSON number holds exactly

bool Entry(const json& j, BoardEntry& out, std::string& why) {
  if (!j.is_object()) {
    why = "an entry is not an object";
    return false;
  }
  BoardEntry e;
  int64_t rank = 0, stars = 0;
  if (!Whole(j, "rank", 1, 1000000000, rank, why) || !Id(j, "playerId", ScoreAnswers::MaxIdBytes, e.PlayerId, why) ||
      !Whole(j, "score", 0, MostScore, e.Score, why) || !Whole(j, "stars", 0, 3, stars, why))
    return false;
  e.Rank = static_cast<int>(rank);
  e.Stars = static_cast<int>(stars);
  e.Name = Shown(j, "name", ScoreAnswers::MaxNameBytes);
  out = std::move(e);
  return true;
}
}  // namespace

bool ScoreAnswers::PlainId(const std::string& text, size_t most) {
  if (text.empty() || text.size() > most) return false;
  for (unsigned char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_'))
      return false;
  return true;
}

bool ScoreAnswers::ReadPlayer(const std::string& body, PlayerIdentity& out, std::string& why) {
  json j;
  PlayerIdentity p;
  if (!Parse(body, j, why) || !Id(j, "playerId", MaxIdBytes, p.PlayerId, why) ||
      !Id(j, "token", MaxTokenBytes, p.Token, why))
    return false;
  out = std::move(p);
  return true;
}

bool ScoreAnswers::ReadSubmission(const std::string& body, ScoreSubmission& out, std::string& why) {
  json j;
  ScoreSubmission s;
  if (!Parse(body, j, why) || !Id(j, "id", MaxIdBytes, s.Id, why) || !Id(j, "board", MaxIdBytes, s.Board, why))
    return false;
  s.State = Shown(j, "state", 16);
  if (s.State != "queued" && s.State != "verified" && s.State != "refused") {
    why = "state: not queued, verified or refused";
    return false;
  }
  int64_t stars = 0;
  if (!Whole(j, "score", 0, MostScore, s.Score, why) || !Whole(j, "stars", 0, 3, stars, why)) return false;
  s.Stars = static_cast<int>(stars);
  if (s.State == "refused") s.Reason = Shown(j, "reason", MaxReasonBytes);
  out = std::move(s);
  return true;
}

bool ScoreAnswers::ReadBoard(const std::string& body, BoardPage& out, std::string& why) {
  json j;
  BoardPage page;
  if (!Parse(body, j, why) || !Id(j, "board", MaxIdBytes, page.Board, why)) return false;
  auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array() || entries->size() > MaxEntries) {
    why = "entries: missing, not a list or longer than " + std::to_string(MaxEntries);
    return false;
  }
  for (const json& e : *entries) {
    BoardEntry entry;
    if (!Entry(e, entry, why)) return false;
    page.Entries.push_back(std::move(entry));
  }
  out = std::move(page);
  return true;
}

namespace {
bool Level(const json& j, SharedLevel& out, std::string& why) {
  if (!j.is_object()) {
    why = "a level is not an object";
    return false;
  }
  SharedLevel l;
  if (!Id(j, "id", ScoreAnswers::MaxIdBytes, l.Id, why) || !Id(j, "author", ScoreAnswers::MaxIdBytes, l.Author, why) ||
      !Whole(j, "plays", 0, MostScore, l.Plays, why) || !Whole(j, "ratings", 0, MostScore, l.Ratings, why))
    return false;
  l.State = Shown(j, "state", 16);
  if (l.State != "proving" && l.State != "published" && l.State != "refused") {
    why = "state: not proving, published or refused";
    return false;
  }
  auto rating = j.find("rating");
  if (rating == j.end() || !rating->is_number() || !(rating->get<double>() >= 0 && rating->get<double>() <= 5)) {
    why = "rating: missing, or not a number from 0 to 5";
    return false;
  }
  l.Rating = rating->get<double>();
  l.Title = Shown(j, "title", ScoreAnswers::MaxNameBytes);
  if (l.State == "refused") l.Reason = Shown(j, "reason", ScoreAnswers::MaxReasonBytes);
  out = std::move(l);
  return true;
}
}  // namespace

bool ScoreAnswers::ReadLevel(const std::string& body, SharedLevel& out, std::string& why) {
  json j;
  return Parse(body, j, why) && Level(j, out, why);
}

bool ScoreAnswers::ReadLevelList(const std::string& body, std::vector<SharedLevel>& out, std::string& why) {
  json j;
  if (!Parse(body, j, why)) return false;
  auto levels = j.find("levels");
  if (levels == j.end() || !levels->is_array() || levels->size() > MaxListed) {
    why = "levels: missing, not a list or longer than " + std::to_string(MaxListed);
    return false;
  }
  std::vector<SharedLevel> list;
  for (const json& l : *levels) {
    SharedLevel level;
    if (!Level(l, level, why)) return false;
    list.push_back(std::move(level));
  }
  out = std::move(list);
  return true;
}

bool ScoreAnswers::ReadMine(const std::string& body, std::optional<BoardEntry>& out, std::string& why) {
  json j;
  if (!Parse(body, j, why)) return false;
  auto entry = j.find("entry");
  if (entry == j.end()) {
    why = "entry: missing";
    return false;
  }
  if (entry->is_null()) {
    out.reset();
    return true;
  }
  BoardEntry e;
  if (!Entry(*entry, e, why)) return false;
  out = std::move(e);
  return true;
}

std::string ScoreAnswers::ErrorCode(const std::string& body) {
  std::string why;
  json j;
  if (!Parse(body, j, why)) return {};
  auto it = j.find("error");
  if (it == j.end() || !it->is_string() || !PlainId(it->get_ref<const std::string&>(), MaxReasonBytes)) return {};
  return it->get<std::string>();
}

std::string ScoreAnswers::PlayerText(const PlayerIdentity& identity) {
  return json{{"playerId", identity.PlayerId}, {"token", identity.Token}}.dump() + "\n";
}
