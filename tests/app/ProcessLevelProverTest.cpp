// The background proof: the lines its worker prints, a prover driven by small stand-in
// workers (shell scripts that print what a worker might, die, or hang) and by the real
// program on the test scene, whose result must be the validator's own.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "app/LevelValidator.h"
#include "app/ProcessLevelProver.h"
#include "app/ProofLines.h"
#include "app/StarScores.h"
#include "game/editor/LevelEditor.h"
#include "platform/core/Trace.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
const std::string Source = SLINGSHOT_SOURCE_DIR;

TEST(ProofLinesTest, ResultsAndProgressReadBackAndAnythingElseIsGarbage) {
  LevelProver::Result r;
  r.Won = true;
  r.BirdsGiven = 3;
  r.BirdsNeeded = 2;
  r.Difficulty = 1.85;
  r.TwoStarScore = 21000;
  r.ThreeStarScore = 27500;
  r.Attempts = 412;
  std::string line = ProofLines::Result(r);
  ASSERT_EQ(line.back(), '\n');
  line.pop_back();
  const ProofLines::Line back = ProofLines::Parse(line);
  ASSERT_EQ(back.Type, ProofLines::Line::Kind::Result) << line;
  EXPECT_TRUE(back.Outcome.Won);
  EXPECT_EQ(back.Outcome.BirdsGiven, 3);
  EXPECT_EQ(back.Outcome.BirdsNeeded, 2);
  EXPECT_DOUBLE_EQ(back.Outcome.Difficulty, 1.85);
  EXPECT_EQ(back.Outcome.TwoStarScore, 21000);
  EXPECT_EQ(back.Outcome.ThreeStarScore, 27500);
  EXPECT_EQ(back.Outcome.Attempts, 412);
  EXPECT_TRUE(back.Outcome.Error.empty());

  std::string progress = ProofLines::Progress(17, 240);
  progress.pop_back();
  const ProofLines::Line p = ProofLines::Parse(progress);
  ASSERT_EQ(p.Type, ProofLines::Line::Kind::Progress);
  EXPECT_EQ(p.Attempts, 17);
  EXPECT_EQ(p.Estimate, 240);

  std::string error = ProofLines::Error("SCENE: [x.json] not JSON\nat line 3");
  error.pop_back();
  EXPECT_EQ(error.find('\n'), std::string::npos);
  const ProofLines::Line e = ProofLines::Parse(error);
  ASSERT_EQ(e.Type, ProofLines::Line::Kind::Error);
  EXPECT_EQ(e.Outcome.Error, "SCENE: [x.json] not JSON at line 3");

  const char* garbage[] = {
      "",
      "[info] CAMERA: a log line on the wrong stream",
      "PROGRESS",
      "PROGRESS 3",
      "PROGRESS 3 x",
      "PROGRESS -1 10",
      "PROGRESS 3 10 4",
      "RESULT",
      "RESULT won=1 given=3 needed=2 difficulty=1.850 two=21000 three=27500",  // one field lost
      "RESULT given=3 won=1 needed=2 difficulty=1.850 two=21000 three=27500 attempts=4",
      "RESULT won=2 given=3 needed=2 difficulty=1.850 two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=2 difficulty=abc two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=2 difficulty=nan two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=2 difficulty=inf two=21000 three=27500 attempts=4",
      // No level is that hard, and the figure would not fit its line written again.
      "RESULT won=1 given=3 needed=2 difficulty=1e99 two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=2 difficulty=-1 two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=-2 difficulty=1.8 two=21000 three=27500 attempts=4",
      "RESULT won=1 given=3 needed=2 difficulty=1.8 two=21000 three=27500 attempts=4 more=1",
      "progress 3 10",
  };
  for (const char* g : garbage) EXPECT_EQ(ProofLines::Parse(g).Type, ProofLines::Line::Kind::Garbage) << g;
}

// Polls as the frame would until the proof ends; a bounded wait, not a measure of speed.
bool PollUntilDone(ProcessLevelProver& prover, std::chrono::seconds limit = std::chrono::seconds(120)) {
  // The steady clock keeps the limit right even if the system's time is set during the wait.
  const auto until = std::chrono::steady_clock::now() + limit;
  while (prover.Running()) {
    // On a timeout the worker is still running; callers assert on the false, and the prover's
    // destructor then ends the worker.
    if (std::chrono::steady_clock::now() > until) return false;
    prover.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// No process of that id is left, not even one waiting to be reaped.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The member order matters: level is written through dir, so dir has to be constructed first.
class ProcessLevelProverTest : public ::testing::Test {
 protected:
  // A stand-in worker: a shell script run with the worker's arguments, which it ignores.
  ProcessLevelProver::Settings Worker(const std::string& body) {
    // The counter gives each script its own name, worker0.sh and then worker1.sh, so a test with
    // several workers doesn't overwrite a script that may still be running.
    const std::string file = dir.Write("worker" + std::to_string(workers++) + ".sh", "#!/bin/sh\n" + body + "\n");
    // The script is started as a program through its #! line, which needs the execute bit.
    chmod(file.c_str(), 0755);
    ProcessLevelProver::Settings s;
    s.Program = file;
    return s;
  }
  TempDir dir;
  int workers = 0;
  std::string level = dir.Write("level.json", "{}\n");
};

TEST_F(ProcessLevelProverTest, WhatTheWorkerPrintsOrHowItDiesBecomesTheResult) {
  // With an error given, the result's Error must contain that text and Won must be false. With an
  // empty one, the values printed by the script must come through.
  const struct Case {
    const char* name;
    std::string body;
    const char* error;  // empty: the result below
  } cases[] = {
      {"won", "echo 'PROGRESS 1 4'; echo 'PROGRESS 4 4'\necho 'RESULT won=1 given=2 needed=1 difficulty=0.750 two=9000 three=12000 attempts=4'",
       ""},
      // The validator's status for a level it could not win is 1, with its result printed.
      {"not won", "echo 'RESULT won=0 given=2 needed=0 difficulty=3.000 two=0 three=0 attempts=4'; exit 1", ""},
      {"its reason", "echo 'ERROR SCENE: [level.json] not a level: no Level component'; exit 1",
       "SCENE: [level.json] not a level: no Level component"},
      {"crash", "echo 'PROGRESS 1 4'; kill -SEGV $$", "ended by signal 11 without a result"},
      {"silent exit", "echo 'slingshot: unknown option' >&2; exit 2", "exit status 2 without a result: slingshot: unknown option"},
      {"result then failure", "echo 'RESULT won=1 given=2 needed=1 difficulty=0.750 two=9000 three=12000 attempts=4'; exit 3",
       "exit status 3"},
      // Garbage ends the proof at once: the stand-in would otherwise sleep on.
      {"garbage", "echo 'PROGRESS 1 4'; echo 'Segmentation fault (core dumped)'; exec sleep 1000",
       "a line no proof prints: 'Segmentation fault (core dumped)'"},
      {"a line without end", "head -c 10000 /dev/zero | tr '\\0' 'x'; exec sleep 1000", "a line no proof prints"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ProcessLevelProver prover(Worker(c.body));
    std::string error;
    ASSERT_TRUE(prover.Start(level, error)) << c.name << ": " << error;
    // Taken while the worker runs, so that its end can be checked after the prover is done with
    // it.
    const pid_t pid = prover.Worker();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(PollUntilDone(prover)) << c.name;
    // A child that has exited but not been waited for still has its process id, and signal 0 would
    // still succeed on it. ESRCH therefore shows that the prover reaped it, not just that it died.
    EXPECT_TRUE(Gone(pid)) << c.name << ": the worker is reaped";
    std::optional<LevelProver::Result> r = prover.TakeResult();
    ASSERT_TRUE(r) << c.name;
    EXPECT_FALSE(prover.TakeResult()) << c.name << ": the result comes once";
    // The exit status can overrule a printed result: "result then failure" prints won=1 but exits
    // with 3, so it must come back as an error and not as a win. Status 1 with a result, as in
    // "not won", is accepted.
    if (*c.error) {
      EXPECT_NE(r->Error.find(c.error), std::string::npos) << c.name << ": " << r->Error;
      EXPECT_FALSE(r->Won) << c.name;
      EXPECT_TRUE(log.errors.empty()) << c.name << ": the caller writes the line: " << log.AllErrors();
      continue;
    }
    EXPECT_TRUE(r->Error.empty()) << c.name << ": " << r->Error;
    // Both scripts that end with a result print given=2, so this holds for the win and the loss
    // alike.
    EXPECT_EQ(r->BirdsGiven, 2) << c.name;
    EXPECT_TRUE(log.errors.empty()) << c.name << ": " << log.AllErrors();
    if (r->Won) {
      EXPECT_EQ(r->BirdsNeeded, 1);
      EXPECT_EQ(r->TwoStarScore, 9000);
      EXPECT_EQ(r->ThreeStarScore, 12000);
      // The last progress line was 4 of 4 attempts, which is 1.
      EXPECT_FLOAT_EQ(prover.Progress(), 1.0f);
    }
  }
}

TEST_F(ProcessLevelProverTest, PollingNeverWaitsAndCancelLeavesNoChild) {
  LogCapture log;
  // A worker that reports a little and then works on and on: the frame must still get its
  // answers at once, and Cancel (or a second Start, or the end of the prover) kills it.
  // It notes the data folder it was given ($2, after --data-dir) and leaves work in it.
  const std::string noted = (dir.Path() / "folder.txt").string();
  // The order in the script matters: the folder is noted and used before PROGRESS is printed, so
  // once progress is seen both can be checked. The plain mkdir works only if the prover has
  // already made the data folder. exec puts sleep in the shell's own process, so killing the
  // worker's pid leaves no sleep behind.
  ProcessLevelProver prover(
      Worker("echo \"$2\" > '" + noted + "'; mkdir \"$2/attempt\"; echo 'PROGRESS 3 12'; exec sleep 1000"));
  std::string error;
  ASSERT_TRUE(prover.Start(level, error)) << error;
  const pid_t first = prover.Worker();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Ends at the first progress seen. The time limit only keeps a silent worker from hanging the
  // test; the check after the loop then fails.
  while (prover.Progress() == 0 && std::chrono::steady_clock::now() < until) {
    prover.Poll();
    EXPECT_TRUE(prover.Running());
    EXPECT_FALSE(prover.TakeResult());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // 3 attempts of an estimated 12.
  EXPECT_FLOAT_EQ(prover.Progress(), 0.25f);
  EXPECT_FALSE(Gone(first));
  std::string folder;
  std::getline(std::ifstream(noted), folder);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/attempt"));

  // Started while the first worker is still asleep. Start has to kill and reap that one, remove
  // its folder and reset the progress before the checks below, with no Poll in between.
  ASSERT_TRUE(prover.Start(level, error)) << error;
  const pid_t second = prover.Worker();
  EXPECT_NE(second, first);
  EXPECT_TRUE(Gone(first)) << "a second Start cancels the first";
  EXPECT_FALSE(std::filesystem::exists(folder)) << "a killed worker's data folder goes with it";
  EXPECT_EQ(prover.Progress(), 0.0f);
  prover.Cancel();
  EXPECT_FALSE(prover.Running());
  EXPECT_TRUE(Gone(second));
  EXPECT_FALSE(prover.TakeResult()) << "a cancelled proof has no result";
  int status = 0;
  // With WNOHANG, waitpid gives 0 while a child still runs and a pid for one it has just reaped.
  // -1 means this process has no children at all.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "no child left to reap";

  // Declared outside the block so that the pid outlives the prover.
  pid_t third = 0;
  {
    ProcessLevelProver dropped(Worker("exec sleep 1000"));
    ASSERT_TRUE(dropped.Start(level, error)) << error;
    third = dropped.Worker();
  }
  EXPECT_TRUE(Gone(third)) << "the prover's end ends its worker";
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(ProcessLevelProverTest, TheWorkerHoldsNoneOfTheGamesFiles) {
  // A file the game has open without close-on-exec (a database, a socket) stays the game's.
  const int held = open(level.c_str(), O_RDONLY);
  // Descriptors 0 to 2 are the standard streams, which a worker has open anyway, so a lower number
  // would prove nothing.
  ASSERT_GE(held, 3);
  const std::string fd = std::to_string(held);
  // The worker looks for the descriptor's number in its own /proc entry and reports through the
  // won field: 1 if it isn't open there, 0 if it was inherited.
  ProcessLevelProver prover(Worker("if [ -e /proc/$$/fd/" + fd + " ]; then won=0; else won=1; fi\n"
                                   "echo \"RESULT won=$won given=1 needed=1 difficulty=0.5 two=1 three=2 attempts=1\""));
  std::string error;
  ASSERT_TRUE(prover.Start(level, error)) << error;
  ASSERT_TRUE(PollUntilDone(prover));
  const std::optional<LevelProver::Result> r = prover.TakeResult();
  // Closed before the assertions, since a failed ASSERT returns from the test at once.
  close(held);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->Error.empty()) << r->Error;
  EXPECT_TRUE(r->Won) << "the worker had the game's file " << fd << " open";
}

TEST_F(ProcessLevelProverTest, AStartThatCannotRunSaysWhy) {
  ProcessLevelProver prover(Worker("exit 0"));
  std::string error;
  EXPECT_FALSE(prover.Start((dir.Path() / "missing.json").string(), error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
  EXPECT_FALSE(prover.Start(dir.Path().string(), error)) << "a folder is not a level file";
  EXPECT_FALSE(prover.Running());
}

// A worker that cannot be run at all is known at the start, from the child's own word on
// why its exec failed, not guessed later from an exit status.
TEST_F(ProcessLevelProverTest, AWorkerThatCannotBeRunIsRefusedAtTheStartWithTheSystemsReason) {
  const std::string noExec = dir.Write("not-executable.sh", "#!/bin/sh\nexit 0\n");
  const std::string badShell = dir.Write("bad-shell.sh", "#!/no/such/shell\nexit 0\n");
  chmod(badShell.c_str(), 0755);
  const struct {
    const char* name;
    std::string program;
    const char* why;
  } cases[] = {
      {"missing", (dir.Path() / "no-such-program").string(), "No such file or directory"},
      {"not executable", noExec, "Permission denied"},
      {"no interpreter", badShell, "No such file or directory"},
      {"a folder", dir.Path().string(), "Permission denied"},
  };
  const std::string mine = "slingshot-proof-" + std::to_string(getpid()) + "-";
  const auto leftFolders = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      n += e.path().filename().string().starts_with(mine);
    return n;
  };
  const int before = leftFolders();
  for (const auto& c : cases) {
    LogCapture log;
    ProcessLevelProver::Settings s;
    s.Program = c.program;
    ProcessLevelProver prover(s);
    std::string error;
    EXPECT_FALSE(prover.Start(level, error)) << c.name;
    EXPECT_FALSE(prover.Running()) << c.name;
    EXPECT_EQ(error, "cannot run the proof's worker " + c.program + ": " + c.why) << c.name;
    EXPECT_EQ(error.find("exit status"), std::string::npos) << c.name << ": " << error;
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << c.name << ": the child that failed is reaped";
    EXPECT_EQ(leftFolders(), before) << c.name << ": its data folder is removed";
    EXPECT_TRUE(log.errors.empty()) << c.name << ": the caller writes the line: " << log.AllErrors();
  }
}

TEST(ProofExecFailureTest, ThisProgramGoneSaysRestartAndAnotherProgramSaysTheSystemsReason) {
  const struct {
    const char* name;
    bool self;
    int error;
    const char* said;
  } cases[] = {
      {"this program gone", true, ENOENT,
       "the game's program was replaced or removed since it started; restart the game to prove levels"},
      {"this program refused", true, EACCES, "cannot run the proof's worker /opt/game/slingshot: Permission denied"},
      {"a worker gone", false, ENOENT, "cannot run the proof's worker /opt/game/slingshot: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProcessLevelProver::ExecFailure("/opt/game/slingshot", c.self, c.error), c.said) << c.name;
  EXPECT_EQ(ProcessLevelProver::ExecFailure("/tmp/a\nb\xff", false, ENOENT), "cannot run the proof's worker /tmp/a\\nb\\xff: No such file or directory");
}

// What a misbehaving worker says reaches the result as one line of valid UTF-8 of bounded
// length, and the editor's trace event for it says proved or not as a yes or no with the
// reason beside it, a line any JSON reader takes.
TEST_F(ProcessLevelProverTest, WhatAWorkerSaysIsShownAsTextAndTracedAsAYesOrNo) {
  const struct Case {
    const char* name;
    std::string body;
    bool proved;
    const char* reason;  // a part of the trace's reason; empty: none
  } cases[] = {
      {"won", "echo 'RESULT won=1 given=2 needed=1 difficulty=0.750 two=9000 three=12000 attempts=4'", true, ""},
      {"not won", "echo 'RESULT won=0 given=2 needed=0 difficulty=3.000 two=0 three=0 attempts=4'; exit 1", false, "not won"},
      {"a reason in bad bytes", R"(printf 'ERROR SCENE: [l.json] unknown field \377\376\033[2J\n'; exit 1)", false,
       R"(SCENE: [l.json] unknown field \xff\xfe\x1b[2J)"},
      {"garbage in bad bytes", R"(printf 'PROGRESS 1 4\n\300\257\200 core dumped\n'; exec sleep 1000)", false,
       R"(a line no proof prints: '\xc0\xaf\x80 core dumped')"},
      {"garbage cut in a character", R"(printf 'x%.0s' $(seq 79); printf '\342\202\254 and on\n'; exec sleep 1000)", false,
       "xxx...'"},
      {"stderr in bad bytes", R"(printf '\377oops\033]0;title\007\n' >&2; exit 2)", false,
       R"(exit status 2 without a result: \xffoops\x1b]0;title\x07)"},
      {"a long reason", "printf 'ERROR '; head -c 100000 /dev/zero | tr '\\0' 'r'; echo; exit 1", false, "rrr..."},
      // Written in pieces, as a long line may come: its start is what is shown.
      {"a long stderr line", "{ printf 'start'; head -c 5000 /dev/zero | tr '\\0' 'e'; sleep 0.2; echo; } >&2; exit 2", false, "without a result: starteee"},
      {"last words without a line break", "printf 'first\\n' >&2; printf 'Aborted' >&2; exit 134", false,
       "exit status 134 without a result: Aborted"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    ProcessLevelProver prover(Worker(c.body));
    std::string error;
    ASSERT_TRUE(prover.Start(level, error)) << c.name << ": " << error;
    ASSERT_TRUE(PollUntilDone(prover)) << c.name;
    const std::optional<LevelProver::Result> r = prover.TakeResult();
    ASSERT_TRUE(r) << c.name;
    EXPECT_LE(r->Error.size(), 600u) << c.name;
    for (unsigned char ch : r->Error) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << c.name << ": " << r->Error;

    std::vector<std::string> lines;
    Trace::OpenSink([&lines](std::string_view line) { lines.emplace_back(line); });
    LevelEditor::TraceProof(*r);
    Trace::Close();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    nlohmann::json event;
    ASSERT_NO_THROW(event = nlohmann::json::parse(lines[0])) << c.name << ": " << lines[0];
    ASSERT_TRUE(event["proved"].is_boolean()) << c.name << ": " << lines[0];
    EXPECT_EQ(event["proved"], c.proved) << c.name;
    if (!*c.reason) {
      EXPECT_FALSE(event.contains("reason")) << c.name << ": " << lines[0];
      continue;
    }
    ASSERT_TRUE(event["reason"].is_string()) << c.name << ": " << lines[0];
    EXPECT_NE(event["reason"].get<std::string>().find(c.reason), std::string::npos) << c.name << ": " << lines[0];
  }
}

// The test scene with a place for the player's own levels, and its first level (a bird or
// two wins it) as a file of its own.
struct OwnLevelScene {
  // The paths of the two files the constructor writes.
  std::string scene, level;
  explicit OwnLevelScene(const TempDir& dir) {
    std::ifstream in(Source + "/content/scenes/test.json");
    // The ordered type keeps the keys in the order of the source file when the scene is written
    // out again.
    nlohmann::ordered_json s = nlohmann::ordered_json::parse(in);
    nlohmann::ordered_json first;
    for (auto& root : s["objects"]) {
      // The component names its group by path; the empty MyLevels object added under Levels below
      // is what that path leads to.
      if (root["name"] == "LevelManager") root["components"].push_back({{"type", "MyLevels"}, {"Group", "Levels/MyLevels"}});
      if (root["name"] != "Levels") continue;
      // A copy of the first level in the first group, so renaming it below leaves the scene's own
      // level as it was.
      first = root["children"][0]["children"][0];
      root["children"].push_back({{"name", "MyLevels"}});
    }
    first["name"] = "Mine";
    scene = dir.Write("scene.json", s.dump(1));
    level = dir.Write("mine.json", first.dump(1));
  }
};

TEST_F(ProcessLevelProverTest, TheRealWorkerAgreesWithTheValidator) {
  LogCapture quiet;
  const OwnLevelScene own(dir);
  ProcessLevelProver::Settings settings;
  settings.Program = SLINGSHOT_PROGRAM;
  settings.Args = {"--scene", own.scene, "--physics-threads", "1"};
  ProcessLevelProver prover(settings);
  std::string error;
  ASSERT_TRUE(prover.Start(own.level, error)) << error;
  float last = 0;
  bool moved = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (prover.Running() && std::chrono::steady_clock::now() < until) {
    prover.Poll();
    const float p = prover.Progress();
    EXPECT_GE(p, last) << "progress never goes back";
    moved |= p > 0 && p < 1;
    last = p;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(prover.Running());
  EXPECT_TRUE(moved) << "progress was seen between the start and the end";
  const std::optional<LevelProver::Result> r = prover.TakeResult();
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->Error.empty()) << r->Error;
  EXPECT_TRUE(r->Won);

  // The validator in this process, on the same file as the player's first own level.
  AppOptions o;
  o.headless = true;
  o.scene = own.scene;
  o.dataDir = (dir.Path() / "data").string();
  o.levelFile = own.level;
  LevelValidator v(o, true);
  const LevelValidator::Report mine = v.Validate(1001);
  EXPECT_EQ(r->Won, mine.Won());
  EXPECT_EQ(r->BirdsGiven, mine.BirdsGiven);
  EXPECT_EQ(r->BirdsNeeded, mine.BirdsNeeded);
  EXPECT_NEAR(r->Difficulty, mine.Difficulty(), 0.001);
  const StarScores stars = StarScores::Propose(mine.WinScores);
  EXPECT_EQ(r->TwoStarScore, stars.Two);
  EXPECT_EQ(r->ThreeStarScore, stars.Three);
  EXPECT_EQ(r->Attempts, v.Attempts());

  // A hand-edited file the game refuses: the worker's reason, naming the file.
  const struct {
    const char* text;
    const char* why;
  } bad[] = {{"{\"name\": \"x\", \"components\": [{\"type\": \"Level\", \"MtnDews\": ", "not valid JSON"},
             {"{\"name\": \"x\"}", "needs a Level component"}};
  for (const auto& b : bad) {
    const std::string file = dir.Write("broken.json", b.text);
    ASSERT_TRUE(prover.Start(file, error)) << error;
    ASSERT_TRUE(PollUntilDone(prover));
    const std::optional<LevelProver::Result> failed = prover.TakeResult();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->Won);
    EXPECT_NE(failed->Error.find("broken.json"), std::string::npos) << failed->Error;
    EXPECT_NE(failed->Error.find(b.why), std::string::npos) << failed->Error;
  }
}

// The worker run by hand with a data folder of its own: one not yet made is made, as a data
// folder always is, and one that cannot be made is named with the reason.
TEST_F(ProcessLevelProverTest, TheRealWorkerMakesAMissingDataFolderOrSaysWhyItCannot) {
  const OwnLevelScene own(dir);
  const std::string blocker = dir.Write("a-file", "not a folder\n");
  const struct {
    const char* name;
    std::string dataDir;
    int exitCode;
    const char* outputHas;
  } cases[] = {
      {"a folder two levels from any made", (dir.Path() / "not" / "yet").string(), 0, "RESULT won=1"},
      {"a folder under a file", blocker + "/data", 1, "ERROR cannot make a temporary folder for the proof ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcess p;
    p.program = SLINGSHOT_PROGRAM;
    p.args = {"--scene", own.scene, "--physics-threads", "1", "--data-dir", c.dataDir, "--validate-levels", "--progress",
              "--level-file", own.level};
    p.outputFile = (dir.Path() / "proof.log").string();
    EXPECT_EQ(p.Run(), c.exitCode);
    const std::string output = ReadAll(p.outputFile);
    EXPECT_NE(output.find(c.outputHas), std::string::npos) << output;
    if (c.exitCode == 0) {
      EXPECT_TRUE(std::filesystem::is_directory(c.dataDir));
      EXPECT_TRUE(std::filesystem::is_empty(c.dataDir)) << "the attempts' folder inside it is gone";
    } else {
      EXPECT_NE(output.find("Not a directory"), std::string::npos) << output;
    }
  }
}

TEST(GameAppProverTest, TheGameHasAProverOutsideABrowser) {
  LogCapture quiet;
  TempDir dir;
  AppOptions o;
  o.headless = true;
  o.scene = Source + "/content/scenes/test.json";
  o.dataDir = (dir.Path() / "data").string();
  GameApp app(o);
  std::string error;
  ASSERT_TRUE(app.Start(error)) << error;
  const auto* prover = app.GetHost().GetSystem<ProcessLevelProver>();
  ASSERT_NE(prover, nullptr);
  // The worker is this program, on the content and the scene the game runs, wherever the
  // worker's own folder is.
  const ProcessLevelProver::Settings& s = prover->GetSettings();
  EXPECT_TRUE(s.Program.empty());
  EXPECT_EQ(ProcessLevelProver::ThisProgram(), std::filesystem::canonical("/proc/self/exe").string());
  ASSERT_EQ(s.Args.size(), 6u);
  EXPECT_EQ(s.Args[0], "--content");
  EXPECT_EQ(s.Args[1], app.Options().contentDir);
  EXPECT_TRUE(std::filesystem::path(s.Args[1]).is_absolute());
  EXPECT_EQ(s.Args[2], "--scene");
  EXPECT_EQ(s.Args[3], o.scene);
  EXPECT_TRUE(std::filesystem::path(s.Args[3]).is_absolute());
  EXPECT_GT(s.Limits.Niceness, 0) << "the window keeps its frame rate";
}
}  // namespace

namespace {
// A game killed during a proof leaves its folder in the temporary folder: the next start
// removes it, and never the folder of a game still running.
TEST(ProofLeftoversTest, TheFoldersOfGamesThatAreGoneAreRemovedAndNoOther) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  TempDir temp;
  const auto folder = [&](const std::string& name) {
    std::filesystem::create_directories(temp.Path() / name / "data");
    return temp.Path() / name;
  };
  const auto dead = folder("slingshot-proof-" + std::to_string(gone) + "-a1B2c3");
  const auto mine = folder("slingshot-proof-" + std::to_string(getpid()) + "-d4E5f6");
  const auto parent = folder("slingshot-proof-" + std::to_string(getppid()) + "-g7H8i9");
  const auto other = folder("another-program-" + std::to_string(gone));
  EXPECT_EQ(ProcessLevelProver::RemoveLeftovers(temp.Path().string()), 1);
  EXPECT_FALSE(std::filesystem::exists(dead));
  for (const auto& kept : {mine, parent, other}) EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}
}  // namespace
