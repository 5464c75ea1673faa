// bench_server_load: simulated players against the game's server on many processes
// (scripts/server-cluster, which runs it): each registers, names itself, lists the shared
// levels and downloads a few, reads the board of level 1 and submits winning replays of it,
// made once at the start by the real game headless. It prints requests a second, the latency
// of each route, replays verified a second and a core, and the job queue over time. With
// --kill it kills one server and one worker (SIGKILL) during the load, and afterwards checks
// that every submission answered 2xx is verified and on the board once: exit 1 if not.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoadCheck.h"
#include "bench/LoadClient.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

const char* const Usage =
    "usage: bench_server_load [--players K] [--submissions S] [--clients C] [--think MS] [--seconds T] [--drain T]\n"
    "                         [--kill]\n"
    "                         [--url URL] [--processes FILE] [--db FILE] [--game PROGRAM]\n"
    "  run by scripts/server-cluster, which gives the url, the processes and the database\n";

struct Options {
  int Players = 60, Submissions = 3, Clients = 8;
  int Seconds = 60;  // the load's bound
  int ThinkMs = 0;   // a player's pause after each request: 0 for as fast as the servers answer
  int Drain = 180;   // and the wait for its verification, after it
  bool Kill = false;
  std::string Url, Processes, Db, Game = SLINGSHOT_PROGRAM;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Level 1 won with one throw, then SAVE REPLAY on the win screen; the pull is varied for
// replays of other scores (a pull that does not win is left out).
std::string WinScript(double dx, double dy) {
  char pull[96];
  std::snprintf(pull, sizeof pull, "{\"frame\":170,\"pull\":[%.3f,%.3f]}\n", dx, dy);
  return std::string("{\"frame\":30,\"tap\":true}\n") + pull +
         "{\"frame\":176,\"release\":true}\n{\"frame\":180,\"until\":\"Canvas/GameOver/Win\"}\n"
         "{\"frame\":200,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n{\"frame\":210,\"quit\":true}\n";
}

int RunQuietly(const std::vector<std::string>& args, const std::string& log) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Win {
  std::string Replay;
  int64_t Score = 0;
};

std::vector<Win> RecordWins(const std::string& game, const fs::path& dir) {
  const double pulls[][2] = {{-4.001, -1.072}, {-3.95, -1.10}, {-4.05, -1.03}, {-3.90, -1.15}};
  std::vector<Win> wins;
  std::set<int64_t> scores;
  for (size_t i = 0; i < std::size(pulls); ++i) {
    const fs::path run = dir / ("win-" + std::to_string(i));
    fs::create_directories(run);
    std::ofstream(run / "win.jsonl") << WinScript(pulls[i][0], pulls[i][1]);
    const int status = RunQuietly({game, "--headless", "--level", "1", "--frames", "3000", "--input",
                                   (run / "win.jsonl").string(), "--data-dir", (run / "data").string()},
                                  (run / "game.log").string());
    const std::string replay = ReadAll(run / "data/replays/level-001-1.json");
    const Json r = Json::parse(replay, nullptr, false);
    if (status != 0 || !r.is_object() || r.value("result", "") != "won") continue;
    if (scores.insert(r.value("score", int64_t{0})).second) wins.push_back({replay, r.value("score", int64_t{0})});
  }
  return wins;
}

// What the load leaves behind, for the check.
struct Outcome {
  std::mutex Lock;
  std::vector<LoadPlayer> Players;
  std::vector<LoadSubmission> Submissions;
  int Unanswered = 0;  // submissions that got no answer after every try: not accepted
  int Refused = 0;     // submissions answered 4xx: a replay or a limit the load got wrong
  std::atomic<int> AcceptedCount{0};
};

void Session(LoadClient& client, int index, const Options& o, const std::vector<Win>& wins, Outcome& out) {
  // The player's requests, each followed by its pause.
  struct Paced {
    LoadClient& client;
    int thinkMs;
    ApiAnswer Call(const std::string& route, const std::string& method, const std::string& path,
                   const std::string& body = "{}", const std::string& token = "", const std::string& key = "") {
      ApiAnswer a = client.Call(route, method, path, body, token, key);
      if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
      return a;
    }
  } api{client, o.ThinkMs};
  const ApiAnswer made = api.Call("POST /v1/players", "POST", "/v1/players");
  if (made.Status != 201) return;
  const LoadPlayer p{made.Body.value("playerId", ""), made.Body.value("token", "")};
  size_t mine = 0;
  {
    std::lock_guard<std::mutex> lock(out.Lock);
    mine = out.Players.size();
    out.Players.push_back(p);
  }
  api.Call("PUT /v1/players/me/name", "PUT", "/v1/players/me/name", Json{{"name", "Load" + std::to_string(index)}}.dump(),
           p.Token);
  for (const char* order : {"/v1/levels", "/v1/levels?order=rated"}) {
    const ApiAnswer list = api.Call("GET /v1/levels", "GET", order);
    if (!list.Body.is_object() || !list.Body["levels"].is_array()) continue;
    int downloaded = 0;
    for (const Json& l : list.Body["levels"])
      if (downloaded++ < 3) api.Call("GET /v1/levels/ID/file", "GET", "/v1/levels/" + l.value("id", "") + "/file");
  }
  api.Call("GET /v1/boards/B", "GET", "/v1/boards/game-1");
  for (int j = 0; j < o.Submissions; ++j) {
    const Win& win = wins[static_cast<size_t>(index + j) % wins.size()];
    const std::string key = "load-" + std::to_string(index) + "-" + std::to_string(j);
    const ApiAnswer sent = api.Call("POST /v1/scores", "POST", "/v1/scores", win.Replay, p.Token, key);
    if (sent.Status != 200 && sent.Status != 202) {
      std::lock_guard<std::mutex> lock(out.Lock);
      ++(sent.Status == 0 ? out.Unanswered : out.Refused);
      continue;
    }
    const std::string id = sent.Body.value("id", "");
    {
      std::lock_guard<std::mutex> lock(out.Lock);
      out.Submissions.push_back({mine, key, id, win.Score});
    }
    ++out.AcceptedCount;
    api.Call("GET /v1/scores/ID", "GET", "/v1/scores/" + id);
  }
  api.Call("GET /v1/boards/B/me", "GET", "/v1/boards/game-1/me", "", p.Token);
}

struct Sample {
  double At = 0;
  int64_t Queued = 0, Running = 0;
};

struct Process {
  std::string Kind;
  pid_t Pid = 0;
  int Port = 0;
};

std::vector<Process> ReadProcesses(const std::string& file) {
  std::vector<Process> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    Process p;
    s >> p.Kind >> p.Pid >> p.Port;
    if (p.Pid > 0) out.push_back(p);
  }
  return out;
}

// CPU seconds of the games a worker has run and waited for (its children's, from /proc).
double ChildCpuSeconds(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream s(stat.substr(close + 2));
  std::string field;
  double cutime = 0, cstime = 0;
  // After the name: state is field 3; cutime and cstime are fields 16 and 17.
  for (int i = 3; i <= 17 && s >> field; ++i) {
    if (i == 16) cutime = std::atof(field.c_str());
    if (i == 17) cstime = std::atof(field.c_str());
  }
  return (cutime + cstime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ParseOptions(int argc, char** argv, Options& o) {
  auto env = [](const char* name) { return std::getenv(name) ? std::string(std::getenv(name)) : std::string(); };
  o.Url = env("SLINGSHOT_CLUSTER_URL");
  o.Processes = env("SLINGSHOT_CLUSTER_PROCESSES");
  o.Db = env("SLINGSHOT_CLUSTER_DB");
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--kill") {
      o.Kill = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    int* number = a == "--players" ? &o.Players : a == "--submissions" ? &o.Submissions : a == "--clients" ? &o.Clients
                  : a == "--seconds" ? &o.Seconds : a == "--drain" ? &o.Drain : a == "--think" ? &o.ThinkMs : nullptr;
    if (number) *number = std::atoi(v.c_str());
    else if (a == "--url") o.Url = v;
    else if (a == "--processes") o.Processes = v;
    else if (a == "--db") o.Db = v;
    else if (a == "--game") o.Game = v;
    else return false;
  }
  // A player makes a name and its scores within the server's 30 writes a minute.
  return !o.Url.empty() && o.Players >= 1 && o.Players <= 10000 && o.Submissions >= 1 && o.Submissions <= 25 &&
         o.Clients >= 1 && o.Clients <= 64 && o.Seconds >= 1 && o.Seconds <= 600 && o.Drain >= 1 && o.Drain <= 1800 && o.ThinkMs >= 0 && o.ThinkMs <= 10000;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return std::fputs(Usage, stderr), 2;
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<Process> processes = ReadProcesses(o.Processes);
  std::vector<pid_t> workerPids;
  int servers = 0;
  for (const Process& p : processes) {
    if (p.Kind == "worker") workerPids.push_back(p.Pid);
    servers += p.Kind == "server";
  }
  char folder[] = "/tmp/slingshot-load-XXXXXX";
  if (!mkdtemp(folder)) return std::fputs("bench_server_load: cannot make a temporary folder\n", stderr), 1;
  const std::vector<Win> wins = RecordWins(o.Game, folder);
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (wins.empty()) return std::fputs("bench_server_load: the game won level 1 with none of its pulls\n", stderr), 1;
  std::printf("server load: %d players, %d submissions each, %d clients, %d ms between a player's requests, through %s"
              " (%d servers, %zu workers)\n",
              o.Players, o.Submissions, o.Clients, o.ThinkMs, o.Url.c_str(), servers, workerPids.size());
  std::printf("replays: %zu winning replays of level 1, scores", wins.size());
  for (const Win& w : wins) std::printf(" %lld", static_cast<long long>(w.Score));
  std::printf("\n");
  std::fflush(stdout);

  LoadStats stats, quiet;
  Outcome out;
  std::vector<double> cpuBefore;
  for (pid_t pid : workerPids) cpuBefore.push_back(ChildCpuSeconds(pid));
  const auto start = Clock::now();
  std::atomic<int> next{0};
  std::atomic<bool> sampling{true};
  std::vector<Sample> samples;
  std::mutex sampleLock;
  // The queue, read through the proxy as its health checks read it.
  std::thread sampler([&] {
    LoadClient api(o.Url, quiet);
    while (sampling) {
      const ApiAnswer h = api.Call("health", "GET", "/v1/health");
      if (h.Status == 200) {
        std::lock_guard<std::mutex> lock(sampleLock);
        samples.push_back({Since(start), h.Body.value("queued", int64_t{0}), h.Body.value("running", int64_t{0})});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  std::vector<std::thread> clients;
  std::atomic<int> finished{0};
  for (int c = 0; c < o.Clients; ++c)
    clients.emplace_back([&] {
      LoadClient api(o.Url, stats);
      for (int i; (i = next++) < o.Players && Since(start) < o.Seconds;) Session(api, i, o, wins, out);
      ++finished;
    });
  // The fault: a third of the way in, with a job being done, one server and one worker die
  // without a word. Each is the first of its kind, so a run repeats.
  std::string fault;
  if (o.Kill) {
    const int third = o.Players * o.Submissions / 3;
    while (Since(start) < o.Seconds && finished < o.Clients) {
      bool busy = false;
      {
        std::lock_guard<std::mutex> lock(sampleLock);
        busy = !samples.empty() && samples.back().Running > 0;
      }
      if (out.AcceptedCount >= third && busy) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string what;
    for (const char* kind : {"server", "worker"})
      for (const Process& p : processes)
        if (p.Kind == kind) {
          kill(p.Pid, SIGKILL);
          what += std::string(what.empty() ? "" : " and ") + kind + " " + std::to_string(p.Pid);
          if (p.Kind == "worker") workerPids.erase(workerPids.begin()), cpuBefore.erase(cpuBefore.begin());
          break;
        }
    char at[64];
    std::snprintf(at, sizeof at, " at %.1f s, with %d submissions accepted", Since(start), out.AcceptedCount.load());
    fault = what.empty() ? "nothing to kill (no processes file)" : "killed " + what + " (SIGKILL)" + at;
    std::printf("fault: %s\n", fault.c_str());
    std::fflush(stdout);
  }
  for (std::thread& t : clients) t.join();
  const double load = Since(start);
  // The drain: every job done, the dead worker's taken over once its claim went stale.
  double drained = -1;
  while (Since(start) < load + o.Drain) {
    {
      std::lock_guard<std::mutex> lock(sampleLock);
      if (!samples.empty() && samples.back().At > load && samples.back().Queued + samples.back().Running == 0) {
        drained = samples.back().At;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  sampling = false;
  sampler.join();
  double cpu = 0;
  for (size_t i = 0; i < workerPids.size(); ++i) cpu += ChildCpuSeconds(workerPids[i]) - cpuBefore[i];

  const std::map<std::string, RouteStats> routes = stats.Take();
  size_t requests = 0;
  int failed = 0;
  for (const auto& [name, r] : routes) requests += r.Ms.size(), failed += r.Failed;
  std::printf("load: %zu requests answered in %.1f s: %.1f requests a second; %d gave up after %d tries\n", requests, load,
              static_cast<double>(requests) / load, failed, LoadClient::Tries);
  std::printf("%-26s %7s %8s %8s %8s\n", "route", "count", "p50 ms", "p99 ms", "retried");
  for (const auto& [name, r] : routes)
    std::printf("%-26s %7zu %8.1f %8.1f %8d\n", name.c_str(), r.Ms.size(), Percentile(r.Ms, 0.5), Percentile(r.Ms, 0.99),
                r.Retried);
  std::printf("queue (jobs waiting+being done):");
  double shown = -5;
  int64_t peak = 0, atLoadEnd = 0;
  for (const Sample& s : samples) {
    peak = std::max(peak, s.Queued);
    if (s.At <= load) atLoadEnd = s.Queued;
    if (s.At - shown >= 5) {
      std::printf(" %.0fs:%lld+%lld", s.At, static_cast<long long>(s.Queued), static_cast<long long>(s.Running));
      shown = s.At;
    }
  }
  std::printf("\n");
  std::printf("submissions: %zu accepted, %d without an answer, %d refused at once\n", out.Submissions.size(),
              out.Unanswered, out.Refused);
  const size_t verifiedCount = out.Submissions.size();
  const double spent = (drained > 0 ? drained : Since(start));
  std::printf("verification: %zu replays in %.1f s: %.2f a second; %.1f CPU seconds of games: %.2f a second a core\n",
              verifiedCount, spent, static_cast<double>(verifiedCount) / spent, cpu,
              cpu > 0 ? static_cast<double>(verifiedCount) / cpu : 0.0);
  // Keeping up: what waited at the end of the load is at most one job a worker.
  std::printf("keeps up: %s (at most %lld waiting, %lld at the end of the load, %s)\n",
              atLoadEnd <= static_cast<int64_t>(workerPids.size()) + 1 ? "yes" : "no", static_cast<long long>(peak),
              static_cast<long long>(atLoadEnd),
              drained > 0 ? ("all done " + std::to_string(static_cast<int>(drained - load)) + " s after it").c_str()
                          : "not all done by the drain's end");
  std::fflush(stdout);
  if (!o.Kill) return drained > 0 ? 0 : 1;
  return CheckLoad(o.Url, o.Db, out.Players, out.Submissions, out.Unanswered) ? 0 : 1;
}
