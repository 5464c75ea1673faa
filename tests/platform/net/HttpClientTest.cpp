#include "platform/net/HttpClient.h"

#include <chrono>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/net/TextureRegistry.h"
#include "tests/common/LoopbackServices.h"

namespace {
class HttpClientTest : public LoopbackTest {
 protected:
  HttpClientTest() { client = &host->AddSystem<HttpClient>(limits()); }
  static HttpLimits limits() {
    HttpLimits l;
    l.TotalTimeoutMs = 400;  // the slow-server case waits 1.5 s
    return l;
  }
  HttpResponse Get(HttpRequest request) {
    HttpHandle op = HttpClient::Send(std::move(request));
    EXPECT_TRUE(RunUntil([&] { return op->Done(); })) << "no answer in time";
    return op->Response();
  }
  HttpClient* client;
};

struct OutcomeCase {
  const char* name;
  std::function<void(ServicesServer&)> arrange;
  std::string path;  // appended to the server's base URL unless it has a scheme
  bool texture;
  HttpOutcome outcome;
  const char* errorHas;
};

TEST_F(HttpClientTest, TellsSuccessConnectionErrorsAndHttpErrorsApart) {
  const OutcomeCase cases[] = {
      {"ok", {}, "/remote/v1/ping", false, HttpOutcome::Success, ""},
      {"unknown path", {}, "/nowhere", false, HttpOutcome::ProtocolError, "404"},
      {"server error", [](ServicesServer& s) { s.SetFault("ping", {FaultKind::HttpError, 503}); }, "/remote/v1/ping",
       false, HttpOutcome::ProtocolError, "503"},
      {"file scheme", {}, "file:///etc/passwd", false, HttpOutcome::ConnectionError, "only http and https"},
      {"ftp scheme", {}, "ftp://127.0.0.1/icon.png", false, HttpOutcome::ConnectionError, "only http and https"},
      {"oversized body", [](ServicesServer& s) { s.SetFault("ping", {FaultKind::Oversized}); }, "/remote/v1/ping",
       false, HttpOutcome::ConnectionError, "over the limit"},
      {"slow server", [](ServicesServer& s) { s.SetFault("ping", {FaultKind::Slow, 500, 1500}); }, "/remote/v1/ping",
       false, HttpOutcome::ConnectionError, "timed out"},
      {"huge image", [](ServicesServer& s) { s.SetFault("icon", {FaultKind::HugeImage}); }, "/icon.png", true,
       HttpOutcome::ConnectionError, "40000x40000"},
      {"not an image", {}, "/remote/v1/ping", true, HttpOutcome::ConnectionError, "not a readable image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.arrange) c.arrange(server);
    HttpRequest request;
    request.Url = std::string(c.path).find("://") == std::string::npos ? Url(c.path) : c.path;
    request.DownloadTexture = c.texture;
    HttpResponse r = Get(request);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_NE(r.Error.find(c.errorHas), std::string::npos) << r.Error;
    server.SetFault("ping", {});
    server.SetFault("icon", {});
  }
}

TEST_F(HttpClientTest, FinishingInFlightWaitsForAnswersButNoLongerThanAsked) {
  server.SetFault("ping", {FaultKind::Slow, 500, 150});
  bool answered = false;
  HttpClient::Send({.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}},
                   [&](const HttpResponse& r) { answered = r.Succeeded(); });
  EXPECT_EQ(client->FinishInFlight(5), 0u);  // no frame runs: the wait itself delivers
  EXPECT_TRUE(answered);

  server.SetFault("ping", {FaultKind::Slow, 500, 1500});
  HttpHandle op = HttpClient::Send({.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}});
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(client->FinishInFlight(0.1), 1u);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.0);
  EXPECT_FALSE(op->Done());
  server.SetFault("ping", {});
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
  std::string url = Url("/remote/v1/ping");
  server.Stop();
  HttpResponse r = Get({.Method = "GET", .Url = url, .Body = {}, .Headers = {}});
  EXPECT_EQ(r.Outcome, HttpOutcome::ConnectionError);
  EXPECT_EQ(r.Status, 0);
  EXPECT_FALSE(r.Error.empty());
}

TEST_F(HttpClientTest, PostsTheBodyAndHeadersAsGiven) {
  HttpRequest request{.Method = "POST", .Url = Url("/banner"), .Body = R"({"a":1})",
                      .Headers = {{"Content-Type", "application/json"}}};
  HttpResponse r = Get(request);
  ASSERT_TRUE(r.Succeeded()) << r.Error;
  EXPECT_NE(r.Body.find("Pocket Castles"), std::string::npos);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Body, R"({"a":1})");
  EXPECT_EQ(requests[0].ContentType, "application/json");
}

TEST_F(HttpClientTest, DecodesAnImageIntoTheTextureRegistry) {
  HttpRequest request;
  request.Url = Url("/icon.png");
  request.DownloadTexture = true;
  HttpResponse r = Get(request);
  ASSERT_TRUE(r.Succeeded()) << r.Error;
  EXPECT_EQ(r.Texture.Width, 64);
  const TexturePixels* pixels = TextureRegistry::Find(r.Texture.Key);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->Rgba.size(), 64u * 64 * 4);
  // The icon's middle is the red bird, its corner the sky.
  const uint8_t* middle = &pixels->Rgba[(32 * 64 + 32) * 4];
  EXPECT_GT(middle[0], 200);
  EXPECT_LT(middle[2], 100);
  EXPECT_GT(pixels->Rgba[2], 200);
}

class Fetcher : public Behaviour {
 public:
  static constexpr const char* ClassName = "HttpTestFetcher";
  using Base = Behaviour;
  std::string url;
  HttpResponse answer;
  uint64_t resumedFrame = 0;
  bool resumed = false;
  Routine Fetch() {
    HttpRequest request;
    request.Url = url;
    answer = co_await HttpClient::Fetch(std::move(request));
    resumedFrame = Host::Current().GetClock().FrameCount();
    resumed = true;
  }
};

TEST_F(HttpClientTest, ARoutineAwaitsTheAnswerWhileFramesGoOn) {
  server.SetFault("ping", {FaultKind::Slow, 500, 300});
  auto* fetcher = host->CreateObject("Fetcher")->AddComponent<Fetcher>();
  fetcher->url = Url("/remote/v1/ping");
  fetcher->StartRoutine(fetcher->Fetch());
  // The server sits on the request; the frames do not.
  Frames(10);
  EXPECT_FALSE(fetcher->resumed);
  EXPECT_EQ(client->InFlight(), 1u);
  ASSERT_TRUE(RunUntil([&] { return fetcher->resumed; }));
  EXPECT_TRUE(fetcher->answer.Succeeded()) << fetcher->answer.Error;
  EXPECT_GT(fetcher->resumedFrame, 10u);
  EXPECT_EQ(client->InFlight(), 0u);
}

TEST(HttpClientWithoutHost, EndsAtOnceAsAConnectionError) {
  LogCapture log;
  Host host;
  bool called = false;
  HttpHandle op = HttpClient::Send({.Method = "GET", .Url = "http://127.0.0.1:1/", .Body = {}, .Headers = {}},
                                   [&](const HttpResponse& r) { called = r.Outcome == HttpOutcome::ConnectionError; });
  EXPECT_TRUE(op->Done());
  EXPECT_TRUE(called);
}
}  // namespace
