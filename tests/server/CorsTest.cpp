// Which browser pages may reach the server: the origins --allow-origin takes, and the real
// server's answers to the web build's preflights and requests from an origin it names, one it
// does not, and none; a server that names none sends no CORS headers at all.
#include "server/Cors.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestDatabase.h"

namespace {

TEST(CorsTest, OriginsAreTakenOnlyAsABrowserSendsThem) {
  const struct {
    const char* origin;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"http://127.0.0.1:8080", ""},
      {"https://play.example", ""},
      {"https://play.example:8443", ""},
      {"http://[::1]:8080", ""},
      {"*", "http://HOST[:PORT]"},
      {"null", "http://HOST[:PORT]"},
      {"", "http://HOST[:PORT]"},
      {"ftp://play.example", "http://HOST[:PORT]"},
      {"play.example", "http://HOST[:PORT]"},
      {"https://", "lower case"},
      {"https://*.example", "lower case"},
      {"https://Play.example", "lower case"},
      {"https://play.example/", "lower case"},
      {"https://play.example/game", "lower case"},
      {"https://ana@play.example", "lower case"},
      {"https://play.example\r\nSet-Cookie: a", "lower case"},
      {"http://[::1", "lower case"},
      {"http://:8080", "lower case"},
      {"https://play.example:", "port"},
      {"https://play.example:84x3", "port"},
      {"https://play.example:8443/", "port"},
      {"https://play.example:1234567", "port"},
  };
  for (const auto& c : cases) {
    const std::string why = Cors::Refusal(c.origin);
    if (*c.refusal == '\0') EXPECT_EQ(why, "") << c.origin;
    else EXPECT_NE(why.find(c.refusal), std::string::npos) << c.origin << ": " << why;
  }
}

const std::string Page = "http://127.0.0.1:8080";
const std::string OtherPage = "https://play.example";

// The server on SQLite, serving only: nothing here needs a game played.
class CorsServerTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& origins, std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--workers", "0"});
    for (const std::string& o : origins) args.insert(args.end(), {"--allow-origin", o});
    ASSERT_TRUE(server.Start(database.Db(), args));
  }
  httplib::Result Ask(const std::string& method, const std::string& path, httplib::Headers headers) {
    httplib::Client client("127.0.0.1", server.Port());
    return method == "OPTIONS" ? client.Options(path, headers)
           : method == "GET"   ? client.Get(path, headers)
                               : client.Post(path, headers, "{}", "application/json");
  }
  // A browser's preflight of `method` on `path`, with every header the game sends.
  httplib::Result Preflight(const std::string& path, const std::string& method, const std::string& origin) {
    return Ask("OPTIONS", path,
               {{"Origin", origin},
                {"Access-Control-Request-Method", method},
                {"Access-Control-Request-Headers", "authorization,content-type,idempotency-key"}});
  }

  TempDir dir;
  TestDatabase database{Backend::Sqlite, dir};
  ServerProcess server;  // stopped before its database goes
};

// No answer ever lets a page send cookies, nor lets every origin in.
void ExpectNoWildcardOrCredentials(const httplib::Response& r) {
  EXPECT_NE(r.get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_FALSE(r.has_header("Access-Control-Allow-Credentials"));
}

TEST_F(CorsServerTest, APreflightOfEachRouteTheGameUsesIsAllowedForANamedOriginOnly) {
  Start({Page, OtherPage});
  const std::string score(32, 'a'), level(64, 'b');
  const struct {
    const char* method;
    std::string path;
  } routes[] = {
      {"POST", "/v1/players"},
      {"POST", "/v1/scores"},
      {"GET", "/v1/scores/" + score},
      {"GET", "/v1/boards/game-1?page=0&size=10"},
      {"GET", "/v1/boards/game-1/me"},
      {"POST", "/v1/levels?title=Mine"},
      {"GET", "/v1/levels?order=new&page=0&size=20"},
      {"GET", "/v1/levels/" + level},
      {"GET", "/v1/levels/" + level + "/file"},
      {"POST", "/v1/levels/" + level + "/rating"},
      {"POST", "/remote/v1/init"},
      {"POST", "/remote/v1/auth/anonymous"},
      {"POST", "/remote/v1/config"},
      {"POST", "/banner"},
      {"GET", "/icon.png"},
      {"POST", "/collect"},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(std::string(route.method) + " " + route.path);
    for (const std::string& origin : {Page, OtherPage}) {
      const httplib::Result r = Preflight(route.path, route.method, origin);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 204);
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), origin) << "each named origin is answered by name";
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
      EXPECT_EQ(r->get_header_value("Access-Control-Allow-Headers"), "Authorization, Content-Type, Idempotency-Key");
      EXPECT_EQ(r->get_header_value("Access-Control-Max-Age"), "600");
      EXPECT_EQ(r->get_header_value("Vary"), "Origin");
      ExpectNoWildcardOrCredentials(*r);
    }
    const httplib::Result other = Preflight(route.path, route.method, "https://elsewhere.example");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 204);
    for (const char* h : {"Access-Control-Allow-Origin", "Access-Control-Allow-Methods", "Access-Control-Allow-Headers"})
      EXPECT_FALSE(other->has_header(h)) << h << " for an origin not named";
  }
}

TEST_F(CorsServerTest, AnswersNameTheAskingOriginOnlyWhenItIsAllowedErrorsIncluded) {
  Start({Page, OtherPage});
  const struct {
    const char* what;
    const char* method;
    const char* path;
    std::string origin;  // empty: no Origin header, as from the game itself or a tool
    int status;
    std::string allowed;  // the Access-Control-Allow-Origin expected; empty: none
  } cases[] = {
      {"a named origin", "GET", "/remote/v1/ping", Page, 200, Page},
      {"the other named origin", "GET", "/remote/v1/ping", OtherPage, 200, OtherPage},
      {"a write from a named origin", "POST", "/v1/players", Page, 201, Page},
      {"an error, for the page to read", "GET", "/v1/boards/game-1/me", Page, 401, Page},
      {"an unknown route", "GET", "/v1/nothing", Page, 404, Page},
      {"an origin not named", "GET", "/remote/v1/ping", "https://elsewhere.example", 200, ""},
      {"another port of a named host", "GET", "/remote/v1/ping", "http://127.0.0.1:8081", 200, ""},
      {"another scheme of a named host", "GET", "/remote/v1/ping", "http://play.example", 200, ""},
      {"a named origin's name inside another", "GET", "/remote/v1/ping", "https://play.example.evil", 200, ""},
      {"a page opened from a file", "GET", "/remote/v1/ping", "null", 200, ""},
      {"no origin", "GET", "/remote/v1/ping", "", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers;
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    const httplib::Result r = Ask(c.method, c.path, headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << r->body;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowed);
    EXPECT_EQ(r->get_header_value("Vary"), "Origin") << "a cache must keep answers apart by origin";
    EXPECT_FALSE(r->has_header("Access-Control-Allow-Methods")) << "only a preflight says what may be sent";
    ExpectNoWildcardOrCredentials(*r);
  }
}

// The rate limit answers before any route: the page must still be able to read its 429.
TEST_F(CorsServerTest, ARateLimitedAnswerNamesTheAllowedOriginToo) {
  Start({Page}, {"--address-requests", "2"});
  // Five in a row: two a minute pass, so whichever minutes they fall in, one is refused.
  int refused = 0;
  for (int i = 0; i < 5; ++i) {
    const httplib::Result r = Ask("GET", "/remote/v1/ping", {{"Origin", Page}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), Page) << r->status;
    refused += r->status == 429;
  }
  EXPECT_GE(refused, 1);
}

TEST_F(CorsServerTest, WithoutAllowedOriginsNoAnswerCarriesCorsHeaders) {
  Start({});
  for (const std::string method : {"OPTIONS", "GET"}) {
    const httplib::Result r = method == "OPTIONS" ? Preflight("/v1/players", "POST", Page)
                                                  : Ask("GET", "/remote/v1/ping", {{"Origin", Page}});
    ASSERT_TRUE(r) << method;
    if (method == "GET") EXPECT_EQ(r->status, 200);
    else EXPECT_NE(r->status, 204) << "no preflight is answered";
    for (const auto& [name, value] : r->headers)
      EXPECT_TRUE(name.rfind("Access-Control-", 0) != 0 && name != "Vary") << method << ": " << name << ": " << value;
  }
}

}  // namespace
