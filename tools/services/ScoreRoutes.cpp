// A stand-in for the score server's players, wins and boards (docs/server.md), enough for the
// game's client to be tested against: the answers have the server's shapes and statuses, a key
// sent again is the first submission again, and a win is "checked" by being looked at.
#include <algorithm>
#include <cstdlib>

#include "tools/services/ServicesState.h"

namespace {
using nlohmann::json;
using Impl = ServicesServer::Impl;
constexpr const char* JsonType = "application/json";

void Refuse(httplib::Response& res, int status, const std::string& code) {
  res.status = status;
  res.set_content(json{{"error", code}, {"message", code}}.dump(), JsonType);
}

json Shown(const Impl::Submission& s) {
  json j{{"id", s.id}, {"player", s.player}, {"board", s.board}, {"score", s.score},
         {"stars", s.stars}, {"state", s.state}, {"createdAt", 0}};
  if (s.state == "refused") j["reason"] = s.reason;
  return j;
}

// The player a request's token names, or empty (the lock held).
std::string PlayerOf(const Impl& s, const httplib::Request& req) {
  const std::string auth = req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) != 0) return {};
  auto it = s.players.find(auth.substr(7));
  return it == s.players.end() ? std::string() : it->second;
}

json LevelShown(const Impl::SharedLevel& l) {
  double sum = 0;
  for (const auto& [player, stars] : l.ratings) sum += stars;
  return {{"id", l.id}, {"digest", "0000000000000000"}, {"author", l.author}, {"title", l.title}, {"state", l.state},
          {"createdAt", 0}, {"plays", 0}, {"rating", l.ratings.empty() ? 0.0 : sum / l.ratings.size()},
          {"ratings", l.ratings.size()}};
}

Impl::SharedLevel* LevelOf(Impl& s, const std::string& id) {
  for (auto& l : s.levels)
    if (l.id == id) return &l;
  return nullptr;
}

// Each player's best verified score on `board`, ranked (the lock held).
std::vector<json> Ranked(const Impl& s, const std::string& board) {
  std::vector<const Impl::Submission*> best;
  for (const auto& sub : s.submissions) {
    if (sub.board != board || sub.state != "verified") continue;
    auto it = std::find_if(best.begin(), best.end(), [&](auto* b) { return b->player == sub.player; });
    if (it == best.end()) best.push_back(&sub);
    else if (sub.score > (*it)->score) *it = &sub;
  }
  std::stable_sort(best.begin(), best.end(), [](auto* a, auto* b) { return a->score > b->score; });
  std::vector<json> entries;
  for (size_t i = 0; i < best.size(); ++i)
    entries.push_back({{"rank", i + 1}, {"playerId", best[i]->player}, {"name", ""}, {"score", best[i]->score},
                       {"stars", best[i]->stars}, {"submission", best[i]->id}, {"at", 0}});
  return entries;
}
}  // namespace

void ServicesRoutes::InstallScores(ServicesServer& owner, httplib::Server& server) {
  Impl& s = *owner._impl;
  auto route = [&s](const std::string& name, auto answer) {
    return [&s, name, answer](const httplib::Request& req, httplib::Response& res) {
      if (Faulted(s, name, req, res)) return;
      std::lock_guard lock(s.lock);
      answer(req, res);
    };
  };
  server.Post("/v1/players", route("players", [&s](const httplib::Request&, httplib::Response& res) {
    const std::string n = std::to_string(++s.nextPlayer);
    const std::string id = std::string(32 - n.size(), 'a') + n, token = std::string(64 - n.size(), 'f') + n;
    s.players[token] = id;
    res.status = 201;
    res.set_content(json{{"playerId", id}, {"token", token}}.dump(), JsonType);
  }));
  server.Post("/v1/scores", route("scores", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string player = PlayerOf(s, req);
    if (player.empty()) return Refuse(res, 401, "unauthorized");
    const std::string key = req.get_header_value("Idempotency-Key");
    if (key.empty() || key.size() > 64) return Refuse(res, 400, "bad-key");
    for (const auto& sub : s.submissions)
      if (sub.key == key && sub.player == player) {
        res.set_content(Shown(sub).dump(), JsonType);
        return;
      }
    const json replay = json::parse(req.body, nullptr, false);
    if (!replay.is_object()) return Refuse(res, 422, "unreadable");
    if (replay.value("result", "") != "won") return Refuse(res, 422, "not-a-win");
    Impl::Submission sub;
    sub.id = std::to_string(s.submissions.size() + 1);
    sub.player = player;
    sub.key = key;
    sub.board = "game-" + std::to_string(replay.value("level", 0));
    sub.score = replay.value("score", int64_t(0));
    sub.stars = replay.value("stars", 0);
    if (s.verdict.Looks <= 0) sub.state = s.verdict.State, sub.reason = s.verdict.Reason;
    s.submissions.push_back(sub);
    res.status = 202;
    res.set_content(Shown(sub).dump(), JsonType);
  }));
  server.Get(R"(/v1/scores/([^/]+))", route("score", [&s](const httplib::Request& req, httplib::Response& res) {
    for (auto& sub : s.submissions) {
      if (sub.id != req.matches[1].str()) continue;
      if (sub.state == "queued" && ++sub.looks >= s.verdict.Looks) sub.state = s.verdict.State, sub.reason = s.verdict.Reason;
      res.set_content(Shown(sub).dump(), JsonType);
      return;
    }
    Refuse(res, 404, "no-score");
  }));
  server.Get(R"(/v1/boards/([^/]+)/me)", route("mine", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string player = PlayerOf(s, req);
    if (player.empty()) return Refuse(res, 401, "unauthorized");
    json entry = nullptr;
    for (const json& e : Ranked(s, req.matches[1].str()))
      if (e["playerId"] == player) entry = e;
    res.set_content(json{{"board", req.matches[1].str()}, {"entry", entry}, {"around", json::array()}}.dump(), JsonType);
  }));
  server.Get(R"(/v1/boards/([^/]+))", route("board", [&s](const httplib::Request& req, httplib::Response& res) {
    // Pages count from 0, as the server's do.
    const size_t size = std::clamp(std::atoi(req.get_param_value("size").c_str()), 1, 50);
    const size_t page = std::max(0, std::atoi(req.get_param_value("page").c_str()));
    std::vector<json> entries = Ranked(s, req.matches[1].str()), shown;
    for (size_t i = page * size; i < entries.size() && shown.size() < size; ++i) shown.push_back(entries[i]);
    res.set_content(json{{"board", req.matches[1].str()}, {"entries", shown}, {"page", page}, {"size", size}}.dump(),
                    JsonType);
  }));
  server.Post("/v1/levels", route("upload", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string player = PlayerOf(s, req);
    if (player.empty()) return Refuse(res, 401, "unauthorized");
    if (!json::parse(req.body, nullptr, false).is_object()) return Refuse(res, 400, "bad-level");
    for (const auto& l : s.levels)
      if (l.file == req.body) return res.set_content(LevelShown(l).dump(), JsonType);
    Impl::SharedLevel l;
    l.id = "level" + std::to_string(s.levels.size() + 1);
    l.author = player;
    l.title = req.get_param_value("title");
    l.file = req.body;
    s.levels.push_back(l);
    res.status = 202;
    res.set_content(LevelShown(l).dump(), JsonType);
  }));
  server.Get("/v1/levels", route("levels", [&s](const httplib::Request& req, httplib::Response& res) {
    const size_t size = std::clamp(std::atoi(req.get_param_value("size").c_str()), 1, 50);
    const size_t page = std::max(0, std::atoi(req.get_param_value("page").c_str()));
    std::vector<const Impl::SharedLevel*> published;
    for (auto it = s.levels.rbegin(); it != s.levels.rend(); ++it)  // newest first
      if (it->state == "published") published.push_back(&*it);
    if (req.get_param_value("order") == "rated")
      std::stable_sort(published.begin(), published.end(), [](const Impl::SharedLevel* a, const Impl::SharedLevel* b) {
        return LevelShown(*a)["rating"].get<double>() > LevelShown(*b)["rating"].get<double>();
      });
    json list = json::array();
    for (size_t i = page * size; i < published.size() && list.size() < size; ++i) list.push_back(LevelShown(*published[i]));
    res.set_content(json{{"levels", list}, {"page", page}, {"size", size}}.dump(), JsonType);
  }));
  server.Get(R"(/v1/levels/([^/]+)/file)", route("file", [&s](const httplib::Request& req, httplib::Response& res) {
    const Impl::SharedLevel* l = LevelOf(s, req.matches[1].str());
    if (!l || l->state != "published") return Refuse(res, 404, "no-level");
    res.set_content(l->file, JsonType);
  }));
  server.Get(R"(/v1/levels/([^/]+))", route("level", [&s](const httplib::Request& req, httplib::Response& res) {
    Impl::SharedLevel* l = LevelOf(s, req.matches[1].str());
    if (!l) return Refuse(res, 404, "no-level");
    if (l->state == "proving" && ++l->looks >= 1) l->state = s.verdict.State == "refused" ? "refused" : "published";
    json shown = LevelShown(*l);
    if (l->state == "refused") shown["reason"] = s.verdict.Reason;
    res.set_content(shown.dump(), JsonType);
  }));
  server.Post(R"(/v1/levels/([^/]+)/rating)", route("rating", [&s](const httplib::Request& req, httplib::Response& res) {
    const std::string player = PlayerOf(s, req);
    if (player.empty()) return Refuse(res, 401, "unauthorized");
    Impl::SharedLevel* l = LevelOf(s, req.matches[1].str());
    if (!l || l->state != "published") return Refuse(res, 404, "no-level");
    const json body = json::parse(req.body, nullptr, false);
    const int stars = body.is_object() && body.contains("stars") && body["stars"].is_number_integer() ? body["stars"].get<int>() : 0;
    if (stars < 1 || stars > 5) return Refuse(res, 400, "bad-rating");
    if (!l->ratings.emplace(player, stars).second) return Refuse(res, 409, "already-rated");
    res.set_content(LevelShown(*l).dump(), JsonType);
  }));
}
