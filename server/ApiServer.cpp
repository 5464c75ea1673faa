#include "server/ApiServer.h"

#include <httplib.h>

#include <chrono>

#include "platform/core/Log.h"
#include "platform/httpd/IconPng.h"
#include "platform/httpd/ServiceAnswers.h"
#include "platform/input/Replay.h"
#include "server/ClientAddress.h"
#include "server/Cors.h"
#include "server/PlayerName.h"
#include "server/Sha256.h"
#include "server/Verifier.h"

namespace {
using nlohmann::json;
using httplib::Request;
using httplib::Response;
constexpr const char* JsonType = "application/json";
constexpr size_t MaxSmallBody = 4096;  // names, ratings, reports, remote settings' requests
constexpr size_t MaxClientId = 64;
constexpr size_t MaxReportReason = 500;
constexpr const char* HealthPath = "/v1/health";

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void Answer(Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), JsonType);
}

void Fail(Response& res, int status, const std::string& code, const std::string& message) {
  Answer(res, status, {{"error", code}, {"message", message}});
}

// A small JSON object body, or a 400 answer.
bool ReadObject(const Request& req, Response& res, json& out) {
  if (req.body.size() > MaxSmallBody) return Fail(res, 413, "too-large", "the body is over 4096 bytes"), false;
  out = json::parse(req.body, nullptr, false);
  if (out.is_object()) return true;
  Fail(res, 400, "bad-body", "the body must be a JSON object");
  return false;
}

// A page of a list: ?page=N (from 0) and ?size=M (1 to `most`).
bool ReadPage(const Request& req, Response& res, int64_t most, int64_t& offset, int64_t& size) {
  auto number = [&](const char* key, int64_t fallback, int64_t low, int64_t high, int64_t& out) {
    if (!req.has_param(key)) return out = fallback, true;
    const std::string v = req.get_param_value(key);
    if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoll(v);
    return out >= low && out <= high;
  };
  int64_t page = 0;
  if (!number("size", std::min<int64_t>(20, most), 1, most, size) || !number("page", 0, 0, 100000, page))
    return Fail(res, 400, "bad-page", "page is a number from 0, size from 1 to " + std::to_string(most)), false;
  offset = page * size;
  return true;
}

json PlayerJson(const Player& p) { return {{"playerId", p.Id}, {"name", p.Name}}; }

const char* StateText(LevelState s) {
  return s == LevelState::Published ? "published" : s == LevelState::Refused ? "refused" : "proving";
}

json LevelJson(const StoredLevel& l) {
  json j = {{"id", l.Id},        {"digest", l.Digest},       {"author", l.Author},   {"title", l.Title},
            {"state", StateText(l.State)}, {"createdAt", l.CreatedAt}, {"plays", l.Plays}, {"rating", l.Rating()},
            {"ratings", l.RatingCount}};
  if (l.State == LevelState::Published)
    j.update({{"birdsGiven", l.BirdsGiven}, {"birdsNeeded", l.BirdsNeeded}, {"difficulty", l.Difficulty},
              {"twoStarScore", l.TwoStarScore}, {"threeStarScore", l.ThreeStarScore}});
  if (l.State == LevelState::Refused) j["reason"] = l.Reason;
  return j;
}

json SubmissionJson(const Submission& s) {
  json j = {{"id", s.Id},       {"player", s.Player},   {"board", s.Board}, {"score", s.Score},
            {"stars", s.Stars}, {"createdAt", s.CreatedAt},
            {"state", s.State == SubmissionState::Verified ? "verified" : s.State == SubmissionState::Refused ? "refused"
                                                                                                                : "queued"}};
  if (s.State == SubmissionState::Refused) {
    // Stored as "code: detail".
    const size_t colon = s.Reason.find(": ");
    j["reason"] = s.Reason.substr(0, colon);
    j["detail"] = colon == std::string::npos ? std::string() : s.Reason.substr(colon + 2);
  }
  return j;
}

json EntryJson(const BoardEntry& e) {
  return {{"rank", e.Rank},   {"playerId", e.Player},      {"name", e.Name}, {"score", e.Score},
          {"stars", e.Stars}, {"submission", e.Submission}, {"at", e.At}};
}

bool SafeClientId(const std::string& id) {
  return !id.empty() && id.size() <= MaxClientId &&
         id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") == std::string::npos;
}

// The first minute (or hour) of the window `now` is in.
int64_t Window(int64_t now, int64_t length) { return now - now % length; }
}  // namespace

ApiServer::ApiServer(ApiSettings settings, Store& store, const LevelCatalog& catalog)
    : _settings(std::move(settings)),
      _store(store),
      _catalog(catalog),
      _listener([this](httplib::Server& server) { Install(server); }) {}

void ApiServer::Install(httplib::Server& server) {
  server.set_payload_max_length(_settings.MaxReplayBytes);
  Store& store = _store;
  const ApiSettings& settings = _settings;
  const LevelCatalog& catalog = _catalog;
  Cors::Install(server, settings.AllowedOrigins);

  // The client's address: behind the proxy, the one the proxy passes the request on for.
  auto addressOf = [&settings](const Request& req) {
    const bool forwarded = req.has_header("X-Forwarded-For");
    const std::string header = forwarded ? req.get_header_value("X-Forwarded-For") : std::string();
    return ClientAddress::Of(req.remote_addr, settings.Proxy, forwarded ? &header : nullptr);
  };
  // Every request counts against its address first; the proxy's health checks do not, so that
  // a busy address never takes a server out of the proxy's turn.
  server.set_pre_routing_handler([&store, &settings, addressOf](const Request& req, Response& res) {
    if (req.path == HealthPath ||
        store.Allow("address:" + addressOf(req), Window(NowMs(), 60000), settings.AddressRequestsPerMinute))
      return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("Retry-After", "60");
    Fail(res, 429, "rate-limited", "too many requests from this address; try again in a minute");
    return httplib::Server::HandlerResponse::Handled;
  });
  // The player a bearer token names, or a 401 answer. The token itself is never logged.
  auto authenticate = [&store](const Request& req, Response& res) -> std::optional<Player> {
    const std::string auth = req.get_header_value("Authorization");
    std::optional<Player> p;
    if (auth.rfind("Bearer ", 0) == 0 && auth.size() <= 7 + 128) p = store.PlayerByToken(Crypto::Sha256Hex(auth.substr(7)));
    if (!p) Fail(res, 401, "unauthorized", "this needs Authorization: Bearer TOKEN of a player");
    return p;
  };
  // A write by a player: authenticated and within the player's rate.
  auto writer = [&store, &settings, authenticate](const Request& req, Response& res) -> std::optional<Player> {
    std::optional<Player> p = authenticate(req, res);
    if (p && !store.Allow("writes:" + p->Id, Window(NowMs(), 60000), settings.PlayerWritesPerMinute)) {
      res.set_header("Retry-After", "60");
      Fail(res, 429, "rate-limited", "too many writes from this player; try again in a minute");
      return std::nullopt;
    }
    return p;
  };
  auto newPlayer = [&store, &settings, addressOf](const Request& req,
                                                 Response& res) -> std::optional<std::pair<std::string, std::string>> {
    if (!store.Allow("players:" + addressOf(req), Window(NowMs(), 3600000), settings.AddressPlayersPerHour)) {
      res.set_header("Retry-After", "3600");
      Fail(res, 429, "rate-limited", "too many new players from this address; try again in an hour");
      return std::nullopt;
    }
    const std::string id = Crypto::RandomHex(16), token = Crypto::RandomHex(32);
    if (!store.AddPlayer(id, Crypto::Sha256Hex(token), NowMs())) {
      Log::Error("SERVER: a new player could not be stored: " + store.Error());
      Fail(res, 500, "store", "the player could not be stored");
      return std::nullopt;
    }
    return std::make_pair(id, token);
  };

  // Health, for the proxy in front: this process answers and its store can be read. The jobs
  // waiting tell whether the workers keep up.
  server.Get(HealthPath, [&store](const Request&, Response& res) {
    if (const std::optional<JobCounts> jobs = store.CountJobs())
      return Answer(res, 200, {{"ok", true}, {"queued", jobs->Queued}, {"running", jobs->Running}});
    Fail(res, 503, "store", "the database cannot be read");
  });

  // Players.
  server.Post("/v1/players", [newPlayer](const Request& req, Response& res) {
    if (auto made = newPlayer(req, res)) Answer(res, 201, {{"playerId", made->first}, {"token", made->second}});
  });
  server.Get("/v1/players/me", [authenticate](const Request& req, Response& res) {
    if (auto p = authenticate(req, res)) Answer(res, 200, PlayerJson(*p));
  });
  server.Put("/v1/players/me/name", [&store, writer](const Request& req, Response& res) {
    std::optional<Player> p = writer(req, res);
    json body;
    if (!p || !ReadObject(req, res, body)) return;
    const json& name = body["name"];
    const std::string why = name.is_string() ? PlayerName::Check(name.get<std::string>()) : "\"name\" must be a string";
    if (!why.empty()) return Fail(res, 400, "bad-name", why);
    if (!store.SetName(p->Id, name)) return Fail(res, 500, "store", "the name could not be stored");
    p->Name = name;
    Answer(res, 200, PlayerJson(*p));
  });
  server.Get(R"(/v1/players/([0-9a-f]{32}))", [&store](const Request& req, Response& res) {
    if (auto p = store.PlayerById(req.matches[1])) return Answer(res, 200, PlayerJson(*p));
    Fail(res, 404, "no-player", "no such player");
  });

  // Levels.
  server.Post("/v1/levels", [&store, &catalog, writer](const Request& req, Response& res) {
    std::optional<Player> p = writer(req, res);
    if (!p) return;
    LevelCatalog::Upload upload;
    std::string why;
    if (!LevelCatalog::ReadUpload(req.body, upload, why))
      return Fail(res, req.body.size() > LevelCatalog::MaxLevelBytes ? 413 : 400, "bad-level", why);
    // A copy of one of the game's levels would be a board no score reaches: a replay on that
    // content is the game's level's.
    if (const LevelCatalog::GameLevel* game = catalog.ByDigest(upload.Digest))
      return Fail(res, 409, "game-level", "this is the game's level " + std::to_string(game->Number));
    StoredLevel level;
    level.Id = upload.Id;
    level.Digest = upload.Digest;
    level.Author = p->Id;
    level.Title = req.has_param("title") ? req.get_param_value("title") : upload.Name;
    if (const std::string bad = PlayerName::Check(level.Title); !bad.empty())
      return Fail(res, 400, "bad-title", "the title: " + bad);
    level.Body = upload.Canonical;
    level.CreatedAt = NowMs();
    bool fresh = false;
    if (!store.AddLevel(level, fresh)) return Fail(res, 500, "store", "the level could not be stored");
    // The same level uploaded again is the one level: its identity is its content.
    const std::optional<StoredLevel> stored = store.LevelById(level.Id);
    if (!stored) return Fail(res, 500, "store", "the level could not be read back");
    Answer(res, fresh ? 202 : 200, LevelJson(*stored));
  });
  server.Get("/v1/levels", [&store](const Request& req, Response& res) {
    int64_t offset = 0, size = 0;
    if (!ReadPage(req, res, MaxPageSize, offset, size)) return;
    const std::string order = req.has_param("order") ? req.get_param_value("order") : "newest";
    LevelOrder by = LevelOrder::Newest;
    if (order == "rated") by = LevelOrder::BestRated;
    else if (order == "played") by = LevelOrder::MostPlayed;
    else if (order != "newest") return Fail(res, 400, "bad-order", "order is newest, rated or played");
    const std::string author = req.has_param("author") ? req.get_param_value("author") : "";
    if (author.size() > 64) return Fail(res, 400, "bad-author", "no such author");
    json list = json::array();
    for (const StoredLevel& l : store.Levels(by, author, offset, size)) list.push_back(LevelJson(l));
    Answer(res, 200, {{"levels", list}, {"page", offset / size}, {"size", size}});
  });
  server.Get(R"(/v1/levels/([0-9a-f]{64}))", [&store](const Request& req, Response& res) {
    if (auto l = store.LevelById(req.matches[1])) return Answer(res, 200, LevelJson(*l));
    Fail(res, 404, "no-level", "no such level");
  });
  server.Get(R"(/v1/levels/([0-9a-f]{64})/file)", [&store](const Request& req, Response& res) {
    std::optional<StoredLevel> l = store.LevelById(req.matches[1]);
    if (!l || l->State != LevelState::Published) return Fail(res, 404, "no-level", "no such published level");
    res.set_content(l->Body, JsonType);
  });
  server.Post(R"(/v1/levels/([0-9a-f]{64})/rating)", [&store, writer](const Request& req, Response& res) {
    std::optional<Player> p = writer(req, res);
    json body;
    if (!p || !ReadObject(req, res, body)) return;
    std::optional<StoredLevel> l = store.LevelById(req.matches[1]);
    if (!l || l->State != LevelState::Published) return Fail(res, 404, "no-level", "no such published level");
    const json& stars = body["stars"];
    if (!stars.is_number_integer() || stars.get<int64_t>() < 1 || stars.get<int64_t>() > 5)
      return Fail(res, 400, "bad-rating", "\"stars\" is a whole number from 1 to 5");
    bool already = false;
    if (!store.Rate(l->Id, p->Id, stars.get<int>(), already)) return Fail(res, 500, "store", "the rating was not stored");
    if (already) return Fail(res, 409, "already-rated", "a player rates a level once");
    l = store.LevelById(l->Id);
    Answer(res, 200, LevelJson(*l));
  });
  server.Post(R"(/v1/levels/([0-9a-f]{64})/reports)", [&store, writer](const Request& req, Response& res) {
    std::optional<Player> p = writer(req, res);
    json body;
    if (!p || !ReadObject(req, res, body)) return;
    if (!store.LevelById(req.matches[1])) return Fail(res, 404, "no-level", "no such level");
    const json& reason = body["reason"];
    if (!reason.is_string() || reason.get<std::string>().empty() || reason.get<std::string>().size() > MaxReportReason)
      return Fail(res, 400, "bad-report", "\"reason\" is a text of 1 to 500 bytes");
    bool already = false;
    if (!store.Report(req.matches[1], p->Id, reason, NowMs(), already))
      return Fail(res, 500, "store", "the report was not stored");
    if (already) return Fail(res, 409, "already-reported", "a player reports a level once");
    Answer(res, 202, {{"reported", true}});
  });

  // Scores: a win submitted as its replay.
  server.Post("/v1/scores", [&store, &catalog, writer](const Request& req, Response& res) {
    std::optional<Player> p = writer(req, res);
    if (!p) return;
    const std::string clientId = req.get_header_value("Idempotency-Key");
    if (!SafeClientId(clientId))
      return Fail(res, 400, "bad-key", "Idempotency-Key is 1 to 64 letters, digits, '-' or '_', the client's own choice");
    // The game's own reader, as --replay reads a file.
    std::string why;
    Replay replay;
    if (!replay.FromText(req.body, "replay", why)) return Fail(res, 422, Refusal::Unreadable, why);
    if (replay.Version != Replay::GameVersion())
      return Fail(res, 422, Refusal::OtherVersion,
                  "the replay was made with " + (replay.Version.empty() ? std::string("an unknown version") : replay.Version) +
                      ", this server verifies " + Replay::GameVersion());
    if (!replay.Ended || !replay.Won)
      return Fail(res, 422, Refusal::NotAWin, std::string("the replay ends ") + (replay.Ended ? "lost" : "left"));
    Submission s;
    const std::string digest = Replay::DigestText(replay.Digest);
    if (const LevelCatalog::GameLevel* game = catalog.ByDigest(digest)) s.Board = game->Board();
    else if (std::optional<StoredLevel> l = store.LevelByDigest(digest)) s.Board = l->Id;
    else return Fail(res, 422, Refusal::OtherLevel, "no level on this server has the replay's content digest " + digest);
    s.Player = p->Id;
    s.ClientId = clientId;
    s.Replay = req.body;
    s.Score = replay.Score;
    s.Stars = replay.Stars;
    s.CreatedAt = NowMs();
    bool fresh = false;
    if (!store.Submit(s, fresh)) return Fail(res, 500, "store", "the submission was not stored");
    s.Player = p->Id;
    Answer(res, fresh ? 202 : 200, SubmissionJson(s));
  });
  server.Get(R"(/v1/scores/([0-9a-f]{32}))", [&store](const Request& req, Response& res) {
    if (auto s = store.SubmissionById(req.matches[1])) return Answer(res, 200, SubmissionJson(*s));
    Fail(res, 404, "no-score", "no such submission");
  });
  server.Get(R"(/v1/scores/([0-9a-f]{32})/replay)", [&store](const Request& req, Response& res) {
    std::optional<Submission> s = store.SubmissionById(req.matches[1]);
    if (!s || s->State != SubmissionState::Verified) return Fail(res, 404, "no-score", "no such verified score");
    res.set_content(s->Replay, JsonType);
  });

  // Boards: "game-N" is the game's level N as this server ships it; a published level's id.
  auto boardOf = [&catalog](const std::string& name) -> std::string {
    if (name.rfind("game-", 0) == 0 && name.size() < 12 && name.find_first_not_of("0123456789", 5) == std::string::npos &&
        name.size() > 5)
      if (const LevelCatalog::GameLevel* g = catalog.ByNumber(std::stoi(name.substr(5)))) return g->Board();
    return name;
  };
  server.Get(R"(/v1/boards/([a-z0-9-]{1,96}))", [&store, boardOf](const Request& req, Response& res) {
    int64_t offset = 0, size = 0;
    if (!ReadPage(req, res, MaxPageSize, offset, size)) return;
    const std::string board = boardOf(req.matches[1]);
    json entries = json::array();
    if (offset < BoardDepth)
      for (const BoardEntry& e : store.Board(board, offset, std::min(size, BoardDepth - offset))) entries.push_back(EntryJson(e));
    Answer(res, 200, {{"board", board}, {"entries", entries}, {"page", offset / size}, {"size", size}});
  });
  server.Get(R"(/v1/boards/([a-z0-9-]{1,96})/me)", [&store, boardOf, authenticate](const Request& req, Response& res) {
    std::optional<Player> p = authenticate(req, res);
    if (!p) return;
    const std::string board = boardOf(req.matches[1]);
    const std::optional<BoardEntry> mine = store.EntryOf(board, p->Id);
    json around = json::array();
    if (mine)
      for (const BoardEntry& e : store.Board(board, std::max<int64_t>(0, mine->Rank - 1 - RanksAround), 2 * RanksAround + 1))
        around.push_back(EntryJson(e));
    Answer(res, 200, {{"board", board}, {"entry", mine ? EntryJson(*mine) : json(nullptr)}, {"around", around}});
  });

  // The services a released game speaks, in their wire formats (docs/services.md).
  server.Get("/remote/v1/ping", [](const Request&, Response& res) { Answer(res, 200, {{"ok", true}}); });
  server.Post("/remote/v1/init", [](const Request& req, Response& res) {
    json body;
    if (!ReadObject(req, res, body)) return;
    const std::string env = body["environment"].is_string() ? body["environment"].get<std::string>() : "";
    if (env != "production" && env != "development") return Answer(res, 404, {{"error", "no such environment"}});
    Answer(res, 200, {{"projectId", "slingshot"}, {"environment", env}});
  });
  server.Post("/remote/v1/auth/anonymous", [newPlayer](const Request& req, Response& res) {
    if (auto made = newPlayer(req, res)) Answer(res, 200, {{"playerId", made->first}, {"token", made->second}});
  });
  server.Post("/remote/v1/config", [&settings, authenticate](const Request& req, Response& res) {
    json body;
    if (!authenticate(req, res) || !ReadObject(req, res, body)) return;
    const std::string base = ServiceAnswers::BaseUrl(req.get_header_value("Host"));
    Answer(res, 200, {{"config", settings.RemoteConfig ? *settings.RemoteConfig : ServiceAnswers::DefaultConfig(base)}});
  });
  server.Post("/banner", [](const Request& req, Response& res) {
    Answer(res, 200, ServiceAnswers::DefaultBanner(ServiceAnswers::BaseUrl(req.get_header_value("Host"))));
  });
  server.Get("/icon.png", [](const Request&, Response& res) {
    static const std::string icon = IconPng::DrawIcon(64);
    res.set_content(icon, "image/png");
  });
  server.Post("/collect", [&store](const Request& req, Response& res) {
    // A batch is at most 50 events of the game's; a megabyte is far more than they take.
    if (req.body.size() > (1u << 20)) return Fail(res, 413, "too-large", "a batch is at most 1 MiB");
    const json body = json::parse(req.body, nullptr, false);
    std::string why;
    if (!ServiceAnswers::ReadBatch(body, why)) return Answer(res, 400, {{"error", why}});
    const std::string batch = body["batch"];
    if (batch.empty() || batch.size() > 200) return Answer(res, 400, {{"error", "a batch id is 1 to 200 bytes"}});
    std::vector<std::string> events;
    for (const json& e : body["events"]) events.push_back(e.dump());
    bool fresh = false;
    if (!store.Collect(batch, events, NowMs(), fresh)) return Fail(res, 500, "store", "the batch was not stored");
    Answer(res, 200, {{"accepted", events.size()}, {"duplicate", !fresh}});
  });
}
