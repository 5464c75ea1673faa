#include "platform/net/HttpClient.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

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
    // The limit must also stay above the delays of 150 ms and 300 ms that other tests expect to
    // end in success, so it can move only between those and 1.5 s.
    l.TotalTimeoutMs = 400;  // the slow-server case waits 1.5 s
    return l;
  }
  // Sends the request and runs frames until its handle is done. If that takes too long the test is
  // marked as failed but goes on, so the callers' own checks still run on whatever response the
  // handle holds.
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
  // A ProtocolError means that the server answered with an error status, such as 404 or 503.
  // Whatever the client refuses or gives up on is a ConnectionError, even when the server did
  // answer: a body over the limit, or a picture that cannot be read.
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
    // Addresses with a scheme of their own go out unchanged, so that the client's check of the
    // scheme is what meets them. The others get the server's address in front.
    request.Url = std::string(c.path).find("://") == std::string::npos ? Url(c.path) : c.path;
    // The first and the last case ask for the same path and differ only in this flag: the same
    // answer is a success as text and a failure as a picture.
    request.DownloadTexture = c.texture;
    HttpResponse r = Get(request);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_NE(r.Error.find(c.errorHas), std::string::npos) << r.Error;
    // Faults outlast a request. Without this reset the last case, which sets none, would still
    // meet the slow server and time out instead of failing on its content.
    server.SetFault("ping", {});
    server.SetFault("icon", {});
  }
}

TEST_F(HttpClientTest, FinishingInFlightWaitsForAnswersButNoLongerThanAsked) {
  server.SetFault("ping", {FaultKind::Slow, 500, 150});
  bool answered = false;
  HttpClient::Send({.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}},
                   [&](const HttpResponse& r) { answered = r.Succeeded(); });
  // The result is the number of requests still unanswered when the wait ends, so 0 means that all
  // have been delivered.
  EXPECT_EQ(client->FinishInFlight(5), 0u);  // no frame runs: the wait itself delivers
  EXPECT_TRUE(answered);

  server.SetFault("ping", {FaultKind::Slow, 500, 1500});
  HttpHandle op = HttpClient::Send({.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}});
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(client->FinishInFlight(0.1), 1u);
  // The bound leaves room for a slow machine but stays below the server's 1.5 s, so a wait that
  // held out for the answer would fail here.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 1.0);
  // Running out of time does not end the request: it stays open, and its handle is not yet done.
  EXPECT_FALSE(op->Done());
  server.SetFault("ping", {});
}

// What a request's reader saw, written on whichever thread read the answer.
struct ReadSeen {
  bool read = false;
  size_t bytes = 0;
  std::thread::id thread;
};

TEST_F(HttpClientTest, AnAnswerIsReadBeforeItIsDeliveredALargeOneAwayFromTheFrame) {
  const std::thread::id main = std::this_thread::get_id();
  const struct {
    const char* name;
    Fault fault;
    bool read, elsewhere;
  } cases[] = {
      {"a small answer", {FaultKind::Body, 200, 0, R"({"a":1})"}, true, false},
      {"an answer at the in-frame limit", {FaultKind::Body, 200, 0, std::string(4094, ' ') + "{}"}, true, false},
      {"an answer past the in-frame limit", {FaultKind::Body, 200, 0, std::string(4095, ' ') + "{}"}, true, true},
      {"a large answer", {FaultKind::Body, 200, 0, "[" + std::string(600000, '1') + "]"}, true, true},
      {"an HTTP error", {FaultKind::HttpError, 503}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFault("ping", c.fault);
    auto seen = std::make_shared<ReadSeen>();
    HttpRequest request{.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}};
    request.ReadBody = [seen](const std::string& body) {
      seen->read = true;
      seen->bytes = body.size();
      seen->thread = std::this_thread::get_id();
    };
    bool readFirst = false;
    HttpHandle op = HttpClient::Send(std::move(request), [&](const HttpResponse&) { readFirst = seen->read; });
    ASSERT_TRUE(RunUntil([&] { return op->Done(); }));
    EXPECT_EQ(seen->read, c.read);
    EXPECT_EQ(readFirst, c.read) << "the answer is delivered after its read";
    if (!c.read) continue;
    EXPECT_EQ(seen->bytes, c.fault.Body.size());
    EXPECT_EQ(op->Response().Body, c.fault.Body) << "the reader takes the body as it came, and leaves it";
    EXPECT_EQ(seen->thread != main, c.elsewhere);
  }
  server.SetFault("ping", {});
}

TEST_F(HttpClientTest, FramesGoOnWhileAnAnswerIsReadAndLaterAnswersWaitTheirTurn) {
  const std::string large = "[" + std::string(100000, '1') + "]";
  server.SetFault("ping", {FaultKind::Body, 200, 0, large});
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::vector<std::string> delivered;
  HttpRequest held{.Method = "GET", .Url = Url("/remote/v1/ping"), .Body = {}, .Headers = {}};
  held.ReadBody = [open](const std::string&) { open.wait(); };
  HttpClient::Send(std::move(held), [&](const HttpResponse& r) { delivered.push_back("held " + std::to_string(r.Body.size())); });
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/remote/v1/ping") == 1 && client->InFlight() == 1; }));
  // A small answer with nothing to read, in after the held one: it is not delivered ahead of it.
  HttpClient::Send({.Method = "GET", .Url = Url("/icon.png"), .Body = {}, .Headers = {}},
                   [&](const HttpResponse& r) { delivered.push_back(r.Succeeded() ? "icon" : r.Error); });
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/icon.png") == 1; }));
  RunFor(0.1);  // frames run while the read is held: it is not on the frame
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(client->InFlight(), 2u) << "an answer being read is still in flight";
  gate.set_value();
  EXPECT_EQ(client->FinishInFlight(5), 0u) << "the wait for the end waits for the reads too";
  EXPECT_EQ(delivered, (std::vector<std::string>{"held " + std::to_string(large.size()), "icon"}));
  server.SetFault("ping", {});
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
  // The address is taken while the server still runs; once it has stopped, the connection is
  // refused.
  std::string url = Url("/remote/v1/ping");
  server.Stop();
  HttpResponse r = Get({.Method = "GET", .Url = url, .Body = {}, .Headers = {}});
  EXPECT_EQ(r.Outcome, HttpOutcome::ConnectionError);
  // No answer came, so there is no HTTP status to report, and 0 stands for that.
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
  // Exactly one request must have arrived: a body that was posted twice would fail here. Stopping
  // at a wrong count also keeps the lines below from reading an empty list.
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
  // The response carries the picture's size and key, while the pixels themselves are held by the
  // registry under that key.
  const TexturePixels* pixels = TextureRegistry::Find(r.Texture.Key);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->Rgba.size(), 64u * 64 * 4);
  // The icon's middle is the red bird, its corner the sky.
  const uint8_t* middle = &pixels->Rgba[(32 * 64 + 32) * 4];
  // Each pixel takes four bytes, red first and blue third. The pixel in column 32 of row 32 starts
  // at byte (32 * 64 + 32) * 4 = 8320; byte 2 of the whole buffer is the corner's blue.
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
  // Everything after co_await runs once the answer is there. The flag is set last, so a test that
  // sees it raised can rely on the answer and the frame number.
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
  // The routine went on in a frame after the first ten, the ones that passed while the server held
  // back its answer.
  EXPECT_GT(fetcher->resumedFrame, 10u);
  EXPECT_EQ(client->InFlight(), 0u);
}

TEST(HttpClientWithoutHost, EndsAtOnceAsAConnectionError) {
  LogCapture log;
  Host host;
  bool called = false;
  HttpHandle op = HttpClient::Send({.Method = "GET", .Url = "http://127.0.0.1:1/", .Body = {}, .Headers = {}},
                                   [&](const HttpResponse& r) { called = r.Outcome == HttpOutcome::ConnectionError; });
  // No frame runs in this test, so both the handle and the callback must be finished inside Send
  // itself. Callers therefore have to expect their callback before Send returns.
  EXPECT_TRUE(op->Done());
  EXPECT_TRUE(called);
}
}  // namespace
