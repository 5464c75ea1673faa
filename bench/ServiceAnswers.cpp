// What a service answer costs the frame it arrives in: remote settings fetched from the local
// services server, answers of up to the body cap in four shapes, each read in the frame (as
// every answer was before the reading thread) and on the HTTP client's reading thread.
// Prints the longest frame from the fetch to its delivery, and what the read itself takes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/RemoteConfig.h"
#include "services/BannerProxy.h"
#include "tools/services/ServicesServer.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr size_t Cap = 1u << 20;

struct Answer {
  const char* name;
  std::string body;
};

// `{"config":{` + what `piece(i)` gives, joined by commas, for as long as it stays under `bytes`.
template <class Piece>
std::string Fill(size_t bytes, const char* open, const char* close, Piece piece) {
  std::string text = open;
  for (int i = 0;; ++i) {
    std::string next = (i ? "," : "") + piece(i);
    if (text.size() + next.size() + std::char_traits<char>::length(close) > bytes) break;
    text += next;
  }
  return text + close;
}

std::vector<Answer> Answers() {
  const std::string block = std::string(509, '[') + std::string(509, ']');  // 512 with the three around it
  return {
      {"wide object, 1 MiB", Fill(Cap - 64, R"({"config":{)", "}}", [](int i) {
         return "\"k" + std::to_string(i) + "\":" + std::to_string(i);
       })},
      {"wide list, 1 MiB", Fill(Cap - 64, R"({"config":{"x":[)", "]}}", [](int i) { return std::to_string(i % 10); })},
      {"512 deep, repeated to 1 MiB", Fill(Cap - 64, R"({"config":{"x":[)", "]}}", [&](int) { return block; })},
      {"400,000 deep, 800 KB", R"({"config":{"x":)" + std::string(400000, '[') + std::string(400000, ']') + "}}"},
      {"wide object, 4 KiB", Fill(4u << 10, R"({"config":{)", "}}", [](int i) {
         return "\"k" + std::to_string(i) + "\":" + std::to_string(i);
       })},
  };
}

struct Run {
  double longestFrame = 0;  // ms
  double delivered = 0;     // ms of wall-clock time from the fetch to its delivery
  bool ok = false;
};

// Signs in, then fetches `body` `times` times; each fetch's longest frame and how long it took.
std::vector<Run> Fetch(ServicesServer& server, const std::string& body, bool inFrame, int times) {
  HttpLimits limits;
  if (inFrame) limits.ReadInFrameBytes = SIZE_MAX;
  Host host;
  host.AddSystem<HttpClient>(limits);
  RemoteConfig& remote = host.AddSystem<RemoteConfig>(server.BaseUrl() + "/remote");
  auto runUntil = [&](auto done, Run* run) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!done() && Clock::now() < until) {
      const auto begin = Clock::now();
      host.RunFrame(1.0 / 60);
      if (run) run->longestFrame = std::max(run->longestFrame, Ms(Clock::now() - begin));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  RemoteConfig::Task init = remote.InitializeAsync(InitializationOptions{}.SetEnvironmentName("production"));
  runUntil([&] { return init.state->done; }, nullptr);
  RemoteConfig::Task signIn = remote.SignInAnonymouslyAsync();
  runUntil([&] { return signIn.state->done; }, nullptr);
  server.SetFault("config", {FaultKind::Body, 200, 0, body});
  std::vector<Run> runs;
  for (int i = 0; i < times; ++i) {
    Run run;
    const auto begin = Clock::now();
    remote.FetchConfigs({}, {});
    runUntil([&] { return RemoteConfigStatus::Latest() != RemoteRequestStatus::Pending && HttpClient::Instance()->InFlight() == 0; }, &run);
    run.delivered = Ms(Clock::now() - begin);
    run.ok = RemoteConfigStatus::Latest() == RemoteRequestStatus::Success;
    runs.push_back(run);
  }
  return runs;
}

// The median of a read's time over `times` reads.
template <class Read>
double ReadMs(Read read, int times) {
  std::vector<double> ms;
  for (int i = 0; i < times; ++i) {
    const auto begin = Clock::now();
    read();
    ms.push_back(Ms(Clock::now() - begin));
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  Log::SetStderr(false);
  ServicesServer server;
  if (!server.Start(0)) {
    std::fprintf(stderr, "bench_service_answers: the services server did not start\n");
    return 1;
  }
  std::printf("%-30s %9s %11s %11s | %-10s %14s %14s %8s %8s\n", "answer", "bytes", "settings", "banner", "read",
              "longest frame", "worst frame", "answered", "result");
  std::printf("%-30s %9s %11s %11s | %-10s %14s %14s %8s %8s\n", "", "", "read (ms)", "read (ms)", "", "median (ms)",
              "(ms)", "(ms)", "");
  for (const Answer& a : Answers()) {
    const double settings = ReadMs([&] {
      RuntimeConfig config;
      RuntimeConfig::FromAnswer(a.body, config);
    }, times);
    const double banner = ReadMs([&] {
      BannerData data;
      BannerProxy::ReadAnswer(a.body, data);
    }, times);
    for (bool inFrame : {true, false}) {
      std::vector<Run> runs = Fetch(server, a.body, inFrame, times);
      std::vector<double> longest;
      std::vector<double> delivered;
      for (const Run& r : runs) longest.push_back(r.longestFrame), delivered.push_back(r.delivered);
      std::sort(longest.begin(), longest.end());
      std::sort(delivered.begin(), delivered.end());
      std::printf("%-30s %9zu %11.2f %11.2f | %-10s %14.2f %14.2f %8.1f %8s\n", inFrame ? a.name : "", a.body.size(),
                  settings, banner, inFrame ? "in frame" : "on thread", longest[longest.size() / 2], longest.back(),
                  delivered[delivered.size() / 2], runs.back().ok ? "applied" : "refused");
    }
  }
  return 0;
}
