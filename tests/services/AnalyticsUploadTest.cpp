// The analytics upload against the loopback collector: batches, events kept on disk until
// accepted, back-off while the collector fails, and a game killed mid-upload (the uploader
// made again on the same files) neither loses nor doubles an event.
#include "platform/sdk/AnalyticsUpload.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/net/HttpClient.h"
#include "platform/storage/Analytics.h"
#include "tests/common/LoopbackServices.h"
#include "tests/common/TextFiles.h"
#include "tests/common/TwoWriters.h"

namespace {
class AnalyticsUploadTest : public LoopbackTest {
 protected:
  AnalyticsUploadTest() { Start(); }

  // A fresh run of the game on the same data folder: the old host and its uploader are gone
  // without a word, as when the process is killed.
  void Start() {
    host.reset();
    host = std::make_unique<Host>();
    HttpLimits limits;
    limits.TotalTimeoutMs = 400;  // so a slow collector's answer is lost, not awaited
    host->AddSystem<HttpClient>(limits);
    analytics = &host->AddSystem<Analytics>(spool);
    AnalyticsUpload::Options options;
    options.SpoolFile = spool;
    options.CollectorUrl = Url("/collect");
    options.PollSeconds = 0.1;
    upload = &host->AddSystem<AnalyticsUpload>(options);
  }

  void Send(int from, int count) {
    for (int i = from; i < from + count; ++i) analytics->Record("gameOver", {{"level", i}});
  }
  uint64_t SpoolSize() const {
    std::error_code ec;
    auto size = std::filesystem::file_size(spool, ec);
    return ec ? 0 : size;
  }
  bool AllAccepted() const { return !upload->InFlight() && upload->AcceptedBytes() == SpoolSize(); }

  // The levels of the events the collector took, in order.
  std::vector<int> Collected() const {
    std::vector<int> levels;
    for (const auto& e : server.CollectedEvents()) levels.push_back(e["params"]["level"].get<int>());
    return levels;
  }
  static std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
  }
  // Waits without running frames, so the uploader tries nothing before the collector has
  // taken `events`.
  void WaitForCollector(size_t events) const {
    for (int i = 0; i < 3000 && server.CollectedEvents().size() < events; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(server.CollectedEvents().size(), events);
  }
  std::vector<std::string> BatchIds() const {
    std::vector<std::string> ids;
    for (const auto& r : server.Requests())
      if (r.Path == "/collect") ids.push_back(nlohmann::json::parse(r.Body)["batch"].get<std::string>());
    return ids;
  }

  TempDir dir;
  std::string spool = (dir.Path() / "analytics.jsonl").string();
  Analytics* analytics = nullptr;
  AnalyticsUpload* upload = nullptr;
};

TEST_F(AnalyticsUploadTest, SendsTheSpoolInBatchesOnceEach) {
  Send(0, 120);
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
  EXPECT_EQ(Collected(), Range(0, 120));
  EXPECT_EQ(upload->BatchesAccepted(), 3u);  // 50 + 50 + 20
  const auto ids = BatchIds();
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

  // Idle afterwards: nothing is sent again, and what comes later goes in a batch of its own.
  RunFor(0.3);
  EXPECT_EQ(BatchIds().size(), 3u);
  Send(120, 5);
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
  EXPECT_EQ(Collected(), Range(0, 125));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AnalyticsUploadTest, KeepsEventsAndBacksOffWhileTheCollectorFails) {
  struct Case {
    const char* name;
    std::function<void(ServicesServer&)> fail;
    const char* error;
  } cases[] = {
      {"collector down", [](ServicesServer& s) { s.Stop(); }, "Couldn't connect"},
      {"collector answers an error", [](ServicesServer& s) { s.SetFault("collect", {FaultKind::HttpError, 503}); },
       "503"},
  };
  int next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int port = server.Port();
    c.fail(server);
    log.Clear();
    Send(next, 3);
    // Each failure doubles the wait before the next attempt: 1 s, 2 s, 4 s, 8 s of real time.
    std::vector<double> waits;
    double last = upload->RetryDelay();
    for (int frame = 0; frame < 60 * 16 && waits.size() < 4; ++frame) {
      Frames(1);
      if (upload->RetryDelay() != last) waits.push_back(last = upload->RetryDelay());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16}));
    EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_TRUE(log.HasError(c.error)) << log.AllErrors();
    EXPECT_NE(ReadAll(spool).find("\"level\":" + std::to_string(next)), std::string::npos) << "events kept on disk";

    // Back again: everything goes through at the next attempt, once.
    ASSERT_TRUE(server.Start(port));
    server.SetFault("collect", {});
    upload->Nudge();
    ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
    next += 3;
    EXPECT_EQ(Collected(), Range(0, next));
    EXPECT_EQ(upload->RetryDelay(), 1);
  }
}

TEST_F(AnalyticsUploadTest, ALostAnswerIsResentAsTheSameBatch) {
  // The collector takes the batch but its answer comes after the client has given up.
  server.SetFault("collect", {FaultKind::Slow, 500, 900});
  Send(0, 3);
  ASSERT_TRUE(RunUntil([&] { return upload->RetryDelay() > 1; }));
  WaitForCollector(3);
  server.SetFault("collect", {});
  // Meanwhile the game writes more; the resend must not hide it under the taken batch's id.
  Send(3, 2);
  upload->Nudge();
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }, 8));
  EXPECT_EQ(Collected(), Range(0, 5));
}

TEST_F(AnalyticsUploadTest, AGameKilledMidUploadLosesAndDoublesNothing) {
  server.SetFault("collect", {FaultKind::Slow, 500, 300});
  Send(0, 4);
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/collect") == 1; }));
  Start();  // killed while the batch is on its way; the collector takes it all the same
  WaitForCollector(4);
  server.SetFault("collect", {});
  Send(4, 2);  // the next run plays on before its first upload
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
  EXPECT_EQ(Collected(), Range(0, 6));

  // Once everything is accepted the next run starts the spool afresh, under new batch ids.
  const auto before = BatchIds();
  Start();
  EXPECT_EQ(SpoolSize(), 0u);
  Send(6, 2);
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
  EXPECT_EQ(Collected(), Range(0, 8));
  const auto ids = BatchIds();
  ASSERT_EQ(ids.size(), before.size() + 1);
  EXPECT_EQ(std::count(before.begin(), before.end(), ids.back()), 0);
}
}  // namespace

namespace {
TEST_F(AnalyticsUploadTest, ADamagedSpoolIsOneErrorLineWithTheCountAndItsEventsStillGo) {
  Send(0, 3);
  {
    // 100 KB of noise in lines between the events, as a bad disk or another writer leaves,
    // and one long line.
    std::ofstream out(spool, std::ios::binary | std::ios::app);
    std::mt19937 random(7);
    for (int line = 0; line < 400; ++line) {
      std::string noise(250, ' ');
      for (char& c : noise) c = static_cast<char>('!' + random() % 90);
      out << noise << '\n';
    }
    out << std::string(200000, 'x') << '\n';  // one line far past any event's length
  }
  Send(3, 60);  // through the same spool, after the noise
  ASSERT_TRUE(RunUntil([&] { return AllAccepted(); }));
  EXPECT_EQ(Collected(), Range(0, 63));
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("401 lines are not an event"), std::string::npos) << log.errors[0];
}
// Two copies of the game starting on one data folder each record the upload's state: the
// record is always one of theirs, whole, never a mix or an empty file.
TEST(AnalyticsUploadStateTest, TwoCopiesRecordingAtOnceLeaveTheRecordWhole) {
  LogCapture log;
  TempDir dir;
  AnalyticsUpload::Options options;
  options.SpoolFile = (dir.Path() / "analytics.jsonl").string();
  const std::string state = options.SpoolFile + ".sent";
  const TwoWritersResult r = RunTwoWriters(
      state, 60,
      [&](int) {
        std::error_code ec;
        std::filesystem::remove(state, ec);  // a first start: the record is made afresh
        AnalyticsUpload upload(options);
        return true;
      },
      [](const std::string& text) {
        std::istringstream in(text);
        std::string install, rest;
        uint64_t generation = 0, offset = 0, pending = 0;
        return in >> install >> generation >> offset >> pending && !(in >> rest);
      });
  EXPECT_EQ(r.broken, 0);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "the record alone: no temporary file is left";
}

}  // namespace
