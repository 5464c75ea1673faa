// The real server on a loopback port, on each backend (a temporary SQLite file, a private
// PostgreSQL cluster), with the real game as its worker, reached over HTTP as a client would:
// a player is made, a level-1 win recorded by the game headless and scripted is submitted and
// appears on the board as verified; replays edited (the score, the input, the level, the
// version, the result, the whole file) are refused with their reasons; a level file is
// uploaded, proven, listed, rated and downloaded.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestDatabase.h"

namespace {
using Json = nlohmann::json;

// Level 1 of the game won with one throw, then SAVE REPLAY on the win screen.
const char* const WinLevelOne =
    "{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-4.001,-1.072]}\n{\"frame\":176,\"release\":true}\n"
    "{\"frame\":180,\"until\":\"Canvas/GameOver/Win\"}\n{\"frame\":200,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n"
    "{\"frame\":210,\"quit\":true}\n";

class ServerFixture : public ::testing::Test {
 protected:
  explicit ServerFixture(Backend backend) : database(backend, dir) {}
  void SetUp() override {
    SLINGSHOT_NEED_DATABASE(database);
    ASSERT_TRUE(server.Start(database.Db(), ExtraArgs()));
    _port = server.Port();
  }
  virtual std::vector<std::string> ExtraArgs() const { return {}; }

  struct Answer {
    int status = 0;
    Json body;
    std::string text;
  };
  Answer Call(const std::string& method, const std::string& path, const std::string& body = "{}",
              const std::string& token = "", const std::string& key = "") {
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(30, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    httplib::Result r = method == "GET"   ? client.Get(path.c_str(), headers)
                        : method == "PUT" ? client.Put(path.c_str(), headers, body, "application/json")
                                          : client.Post(path.c_str(), headers, body, "application/json");
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.text = r->body;
    a.body = Json::parse(r->body, nullptr, false);
    return a;
  }
  // A new player's token.
  std::string NewPlayer(const std::string& name) {
    const Answer made = Call("POST", "/v1/players");
    EXPECT_EQ(made.status, 201) << made.text;
    const std::string token = made.body.value("token", "");
    EXPECT_EQ(Call("PUT", "/v1/players/me/name", Json{{"name", name}}.dump(), token).status, 200);
    return token;
  }
  // GETs `path` until `done` holds for its answer; a bound on a failure, not a measure.
  Answer Await(const std::string& path, const std::function<bool(const Json&)>& done, int seconds = 240) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Answer a;
    do {
      a = Call("GET", path);
      if (a.status == 200 && done(a.body)) return a;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << path << " never got there: " << a.text;
    return a;
  }
  // The game's level 1 won (or, with `levelFile`, that level of the player's own), saved as
  // the replay file `saved` of the data folder's replays/.
  std::string RecordWin(const std::string& levelFile = "", const std::string& saved = "level-001-1.json") {
    const std::string script = dir.Write("win.jsonl", WinLevelOne);
    ChildProcess game;
    game.program = SLINGSHOT_PROGRAM;
    game.args = {"--headless", "--input", script, "--data-dir", (dir.Path() / "data").string(), "--frames", "3000"};
    for (const std::string& a : levelFile.empty() ? std::vector<std::string>{"--level", "1"}
                                                  : std::vector<std::string>{"--level-file", levelFile})
      game.args.push_back(a);
    game.outputFile = (dir.Path() / "game.log").string();
    game.workingDirectory = SLINGSHOT_SOURCE_DIR;
    EXPECT_EQ(game.Run(), 0) << ReadAll(dir.Path() / "game.log");
    return ReadAll(dir.Path() / "data/replays" / saved);
  }

  TempDir dir;
  TestDatabase database;
  ServerProcess server;  // stopped before its database goes
  int _port = 0;
};

class ServerRunTest : public ServerFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  ServerRunTest() : ServerFixture(GetParam()) {}
};

TEST_P(ServerRunTest, AWinIsVerifiedByPlayingItAgainAndEditedOnesAreRefused) {
  const std::string replay = RecordWin();
  const Json original = Json::parse(replay);
  ASSERT_EQ(original["result"], "won");
  const std::string token = NewPlayer("Ana");
  EXPECT_EQ(Call("POST", "/v1/scores", replay, "", "k").status, 401) << "a score is a player's write";

  const Answer sent = Call("POST", "/v1/scores", replay, token, "win-1");
  ASSERT_EQ(sent.status, 202) << sent.text;
  const std::string id = sent.body["id"];
  const Answer again = Call("POST", "/v1/scores", replay, token, "win-1");
  EXPECT_EQ(again.status, 200) << "a retry is the same submission";
  EXPECT_EQ(again.body["id"], id);
  const Answer verified = Await("/v1/scores/" + id, [](const Json& s) { return s["state"] != "queued"; });
  EXPECT_EQ(verified.body["state"], "verified") << verified.text;

  const Answer board = Call("GET", "/v1/boards/game-1");
  ASSERT_EQ(board.status, 200);
  ASSERT_EQ(board.body["entries"].size(), 1u) << board.text << " (the retry made no second entry)";
  const Json& top = board.body["entries"][0];
  EXPECT_EQ(top["rank"], 1);
  EXPECT_EQ(top["name"], "Ana");
  EXPECT_EQ(top["score"], original["score"]);
  EXPECT_EQ(top["stars"], original["stars"]);
  EXPECT_EQ(top["submission"], id);
  const Answer mine = Call("GET", "/v1/boards/game-1/me?x=1", "", token);
  EXPECT_EQ(Call("GET", "/v1/boards/game-1/me").status, 401);
  const Answer watched = Call("GET", "/v1/scores/" + id + "/replay");
  EXPECT_EQ(watched.text, replay) << "anyone may watch the entry's replay as it was sent";

  // Edited copies of the win. Those the server can tell from the file alone are refused at
  // once; the others when played again.
  const struct {
    const char* name;
    std::function<void(Json&)> edit;
    bool atOnce;
    const char* reason;
  } cases[] = {
      {"its score raised", [](Json& r) { r["score"] = r["score"].get<int64_t>() + 1000; }, false, "another-score"},
      {"its stars changed", [](Json& r) { r["stars"] = 2; }, false, "another-score"},
      {"its pull aimed elsewhere",
       [](Json& r) {
         for (Json& e : r["input"])
           if (e[1] == "move") e[2] = e[2].get<double>() + 150;
       },
       false, "not-a-win"},
      {"made on other content", [](Json& r) { r["digest"] = "0123456789abcdef"; }, true, "another-level"},
      {"made by another version", [](Json& r) { r["version"] = "0.0.9 rules 0"; }, true, "another-version"},
      {"a loss", [](Json& r) { r["result"] = "lost"; }, true, "not-a-win"},
      {"not a replay", [](Json& r) { r = Json{{"hello", 1}}; }, true, "unreadable"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json edited = original;
    c.edit(edited);
    const Answer a = Call("POST", "/v1/scores", edited.dump(), token, "edited-" + std::to_string(n++));
    if (c.atOnce) {
      EXPECT_EQ(a.status, 422) << a.text;
      EXPECT_EQ(a.body["error"], c.reason) << a.text;
      EXPECT_FALSE(a.body.value("message", "").empty());
      continue;
    }
    ASSERT_EQ(a.status, 202) << a.text;
    const Answer done = Await("/v1/scores/" + a.body["id"].get<std::string>(),
                              [](const Json& s) { return s["state"] != "queued"; });
    EXPECT_EQ(done.body["state"], "refused") << done.text;
    EXPECT_EQ(done.body["reason"], c.reason) << done.text;
    EXPECT_FALSE(done.body.value("detail", "").empty()) << done.text;
  }
  const Answer after = Call("GET", "/v1/boards/game-1");
  ASSERT_EQ(after.body["entries"].size(), 1u) << after.text;
  EXPECT_EQ(after.body["entries"][0]["score"], original["score"]) << "no refused replay reached the board";
  ASSERT_EQ(mine.status, 200) << mine.text;
  EXPECT_EQ(mine.body["entry"]["rank"], 1);
}

TEST_P(ServerRunTest, ALevelFileIsProvenThenListedRatedAndDownloaded) {
  const std::string author = NewPlayer("Builder");
  const std::string fan = NewPlayer("Fan");
  const Json game = Json::parse(ReadAll(std::string(SLINGSHOT_SOURCE_DIR) + "/content/levels/001.json"));
  EXPECT_EQ(Call("POST", "/v1/levels?title=Two%20Planks", "{\"name\":\"x\"}", author).status, 400)
      << "a file without a Level component is no level";
  const Answer copy = Call("POST", "/v1/levels", game.dump(2), author);
  EXPECT_EQ(copy.status, 409) << copy.text;
  EXPECT_EQ(copy.body["error"], "game-level") << "the game's own level is not published again";
  // Level 1 with its first pig a little to the right: a level of the player's.
  Json level = game;
  for (Json& child : level["children"])
    if (child.value("tag", "") == "Pig") {
      child["position"][0] = child["position"][0].get<double>() + 0.25;
      break;
    }

  const Answer up = Call("POST", "/v1/levels?title=Two%20Planks", level.dump(4), author);
  ASSERT_EQ(up.status, 202) << up.text;
  const std::string id = up.body["id"];
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(up.body["state"], "proving");
  // Spacing is no other level: the same content is the same level.
  const Answer twice = Call("POST", "/v1/levels?title=Again", level.dump(), fan);
  EXPECT_EQ(twice.status, 200) << twice.text;
  EXPECT_EQ(twice.body["id"], id);
  EXPECT_TRUE(Call("GET", "/v1/levels").body["levels"].empty()) << "nothing is listed before its proof";

  const Answer proven = Await("/v1/levels/" + id, [](const Json& l) { return l["state"] != "proving"; });
  ASSERT_EQ(proven.body["state"], "published") << proven.text;
  EXPECT_EQ(proven.body["title"], "Two Planks");
  EXPECT_GE(proven.body["birdsNeeded"].get<int>(), 1);
  EXPECT_GT(proven.body["threeStarScore"].get<int64_t>(), proven.body["twoStarScore"].get<int64_t>());
  EXPECT_GT(proven.body["difficulty"].get<double>(), 0);

  for (const char* path : {"/v1/levels", "/v1/levels?order=rated&size=5", "/v1/levels?order=played"}) {
    const Answer list = Call("GET", path);
    ASSERT_EQ(list.body["levels"].size(), 1u) << path << ": " << list.text;
    EXPECT_EQ(list.body["levels"][0]["id"], id);
  }
  const Json& me = Call("GET", "/v1/players/me", "", author).body;
  EXPECT_EQ(Call("GET", "/v1/levels?author=" + me["playerId"].get<std::string>()).body["levels"].size(), 1u);
  EXPECT_TRUE(Call("GET", "/v1/levels?page=1").body["levels"].empty());
  EXPECT_EQ(Call("GET", "/v1/levels?size=51").status, 400);

  const Answer file = Call("GET", "/v1/levels/" + id + "/file");
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.body, level) << "the download is the level uploaded";

  EXPECT_EQ(Call("POST", "/v1/levels/" + id + "/rating", "{\"stars\":6}", fan).status, 400);
  const Answer rated = Call("POST", "/v1/levels/" + id + "/rating", "{\"stars\":4}", fan);
  EXPECT_EQ(rated.status, 200) << rated.text;
  EXPECT_EQ(rated.body["rating"], 4.0);
  EXPECT_EQ(Call("POST", "/v1/levels/" + id + "/rating", "{\"stars\":1}", fan).status, 409) << "once per player";
  EXPECT_EQ(Call("POST", "/v1/levels/" + id + "/reports", "{\"reason\":\"copied\"}", fan).status, 202);
  EXPECT_EQ(Call("POST", "/v1/levels/" + id + "/reports", "{\"reason\":\"copied\"}", fan).status, 409);
}

// A win on a level of the player's own, published on the server: the worker plays it on the
// server's copy of the level, whatever number the player's game gave it among their levels.
TEST_P(ServerRunTest, AWinOnAPublishedLevelIsPlayedOnTheServersCopy) {
  const std::string token = NewPlayer("Maker");
  // Level 1 with another threshold for two stars: another level, won by the same throw.
  Json level = Json::parse(ReadAll(std::string(SLINGSHOT_SOURCE_DIR) + "/content/levels/001.json"));
  for (Json& c : level["components"])
    if (c["type"] == "Level") c["TwoStarScore"] = c.value("TwoStarScore", 0) + 1;
  const std::string file = dir.Write("mine.json", level.dump(1));
  // Two levels of the player's before it: it is their third, number 1003.
  const std::string other = ReadAll(std::string(SLINGSHOT_SOURCE_DIR) + "/content/levels/002.json");
  dir.Write("data/levels/a.json", other);
  dir.Write("data/levels/b.json", other);
  const std::string replay = RecordWin(file, "level-1003-1.json");
  ASSERT_FALSE(replay.empty());

  EXPECT_EQ(Call("POST", "/v1/scores", replay, token, "early").body["error"], "another-level")
      << "a level not yet published has no board";
  const Answer up = Call("POST", "/v1/levels", ReadAll(file), token);
  ASSERT_EQ(up.status, 202) << up.text;
  const std::string id = up.body["id"];
  ASSERT_EQ(Await("/v1/levels/" + id, [](const Json& l) { return l["state"] != "proving"; }).body["state"], "published");

  const Answer sent = Call("POST", "/v1/scores", replay, token, "mine-1");
  ASSERT_EQ(sent.status, 202) << sent.text;
  EXPECT_EQ(sent.body["board"], id);
  const Answer done = Await("/v1/scores/" + sent.body["id"].get<std::string>(),
                            [](const Json& s) { return s["state"] != "queued"; });
  EXPECT_EQ(done.body["state"], "verified") << done.text;
  const Answer board = Call("GET", "/v1/boards/" + id);
  ASSERT_EQ(board.body["entries"].size(), 1u) << board.text;
  EXPECT_EQ(board.body["entries"][0]["name"], "Maker");
  EXPECT_EQ(Call("GET", "/v1/levels/" + id).body["plays"], 1);
  EXPECT_TRUE(Call("GET", "/v1/boards/game-1").body["entries"].empty()) << "the game's level 1 has a board of its own";
}

// The released game pointed at the server: it signs in, fetches its remote settings, shows the
// banner with its icon and uploads its analytics, all without an error line.
TEST_P(ServerRunTest, TheGameItselfIsServedItsRemoteSettingsBannerAndCollector) {
  const std::string base = "http://127.0.0.1:" + std::to_string(_port);
  const std::string config =
      dir.Write("services.json", Json{{"remoteConfigUrl", base + "/remote"}, {"collectorUrl", base + "/collect"}}.dump());
  ChildProcess game;
  game.program = SLINGSHOT_PROGRAM;
  game.args = {"--headless", "--config", config, "--input", dir.Write("win.jsonl", WinLevelOne), "--level", "1",
               "--data-dir", (dir.Path() / "data").string(), "--trace", (dir.Path() / "trace.jsonl").string(),
               "--frames", "3000"};
  game.outputFile = (dir.Path() / "game.log").string();
  game.workingDirectory = SLINGSHOT_SOURCE_DIR;
  EXPECT_EQ(game.Run(), 0) << ReadAll(dir.Path() / "game.log");
  const std::string trace = ReadAll(dir.Path() / "trace.jsonl");
  EXPECT_EQ(Count(trace, "\"type\":\"remote\",\"status\":\"success\""), 1u) << trace.substr(0, 4000);
  EXPECT_EQ(Count(trace, "/icon.png\",\"status\":200"), 1u) << "the banner's icon came from the server";
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data" / "analytics.jsonl.sent")) << "the collector took the events";
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerRunTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

// A server with a low write limit: a player past it is told to wait, another player is not,
// and what was refused was not stored.
class ServerLimitsTest : public ServerFixture {
 protected:
  ServerLimitsTest() : ServerFixture(Backend::Sqlite) {}
  std::vector<std::string> ExtraArgs() const override { return {"--player-writes", "3"}; }
};

TEST_F(ServerLimitsTest, APlayerPastTheWriteLimitIsToldToWaitAndOthersAreNot) {
  const std::string busy = NewPlayer("Busy");  // one write: the name
  const std::string calm = NewPlayer("Calm");
  // Seven writes in a row: three a minute pass, so whichever minutes they fall in, some are
  // refused, and a refused one changes nothing.
  std::string stored = "Busy";
  int refused = 0;
  for (int i = 2; i <= 8; ++i) {
    const std::string name = "Busy" + std::to_string(i);
    const Answer a = Call("PUT", "/v1/players/me/name", Json{{"name", name}}.dump(), busy);
    if (a.status == 200) {
      stored = name;
      continue;
    }
    EXPECT_EQ(a.status, 429) << a.text;
    EXPECT_EQ(a.body["error"], "rate-limited");
    ++refused;
  }
  EXPECT_GE(refused, 1);
  EXPECT_EQ(Call("GET", "/v1/players/me", "", busy).body["name"], stored) << "refused writes changed nothing";
  EXPECT_EQ(Call("PUT", "/v1/players/me/name", "{\"name\":\"Calm2\"}", calm).status, 200) << "another player's count is theirs";
}


// Requests as a proxy in front passes them on, naming the client in X-Forwarded-For.
int ForwardedGet(int port, const std::string& path, const std::string& forwardedFor) {
  httplib::Client client("127.0.0.1", port);
  httplib::Result r = client.Get(path, httplib::Headers{{"X-Forwarded-For", forwardedFor}});
  return r ? r->status : 0;
}

// Behind a proxy on loopback every request comes from the proxy's address: the client it names
// is counted instead, and its health checks count against nobody. This server does no jobs.
class ServerProxyTest : public ServerFixture {
 protected:
  ServerProxyTest() : ServerFixture(Backend::Sqlite) {}
  std::vector<std::string> ExtraArgs() const override {
    return {"--proxy", "127.0.0.1", "--address-requests", "4", "--workers", "0"};
  }
};

TEST_F(ServerProxyTest, RequestsCountAgainstTheForwardedClientAndHealthChecksAgainstNone) {
  // Eleven from one client: at most four a minute pass, so whichever minutes they fall in,
  // three or more are refused.
  int refused = 0;
  for (int i = 0; i < 11; ++i) refused += ForwardedGet(_port, "/remote/v1/ping", "203.0.113.7") == 429;
  EXPECT_GE(refused, 3);
  EXPECT_EQ(ForwardedGet(_port, "/remote/v1/ping", "203.0.113.7, 203.0.113.8"), 200)
      << "the address the proxy added last is the client's, whatever the client wrote before it";
  for (int i = 0; i < 10; ++i) ASSERT_EQ(ForwardedGet(_port, "/v1/health", "203.0.113.7"), 200);

  // A score sent to a server without workers waits for a worker elsewhere.
  const std::string replay = RecordWin();
  const std::string token = NewPlayer("Ana");
  ASSERT_EQ(Call("POST", "/v1/scores", replay, token, "win-1").status, 202);
  const Answer health = Call("GET", "/v1/health");
  EXPECT_EQ(health.status, 200);
  EXPECT_EQ(health.body, (Json{{"ok", true}, {"queued", 1}, {"running", 0}})) << health.text;
}

// Without --proxy the header is anyone's to write: it changes nothing.
class ServerNoProxyTest : public ServerFixture {
 protected:
  ServerNoProxyTest() : ServerFixture(Backend::Sqlite) {}
  std::vector<std::string> ExtraArgs() const override { return {"--address-requests", "4"}; }
};

TEST_F(ServerNoProxyTest, AnInventedForwardedAddressIsNotCounted) {
  int refused = 0;
  for (int i = 0; i < 11; ++i) refused += ForwardedGet(_port, "/remote/v1/ping", "203.0.113." + std::to_string(i)) == 429;
  EXPECT_GE(refused, 3);
}

}  // namespace

namespace {
// Asked to stop the moment it says it serves, the server ends: a signal that came before it
// began to wait, or that another of its threads took, once left it running for good.
TEST(ServerStopTest, AServerAskedToStopAsSoonAsItServesEnds) {
  TempDir dir;
  for (int i = 0; i < 20; ++i) {
    ChildProcess p;
    p.program = SLINGSHOT_SERVER;
    p.args = {"--db", (dir.Path() / "server.db").string(), "--listen", "127.0.0.1:0", "--workers", "0"};
    int out = -1;
    const pid_t pid = p.Start(&out);
    ASSERT_GT(pid, 0);
    std::string line;
    for (char c; line.find('\n') == std::string::npos && read(out, &c, 1) == 1;) line += c;
    close(out);
    ASSERT_NE(line.find("serving on"), std::string::npos) << line;
    kill(pid, SIGTERM);
    // A bound on a failure, not a measure: a stopped server ends in milliseconds.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 1000 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "start " << i + 1 << ": the server was still running 10 s after SIGTERM";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start " << i + 1 << ": it ends cleanly";
  }
}
}  // namespace
