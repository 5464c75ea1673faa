// The settings store, the data folder and the analytics spool, on temporary folders.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/Trace.h"
#include "platform/storage/Analytics.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SettingsStore.h"
#include "tests/common/TestHost.h"

namespace {
// Binary mode keeps the bytes as they are on disk, so results can be compared exactly. A file that
// can't be opened gives an empty string and no error, so a missing file shows up as a failed
// comparison.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// GoogleTest builds a new fixture for each test, so each one gets its own folder. Within a test
// File() names the same path every time, which is how a second store reopens what the first one
// wrote.
class StorageTest : public HostTest {
 protected:
  TempDir dir;
  std::string File() const { return (dir.Path() / "settings.db").string(); }
};

TEST_F(StorageTest, ValuesSurviveReopening) {
  {
    // The inner scope destroys this store before the next one opens the file, so the values read
    // below have to come from disk.
    SettingsStore store(File());
    EXPECT_EQ(store.GetInt("Level.001.StarsCount", -1), -1);
    EXPECT_FALSE(store.HasKey("Level.001.StarsCount"));
    store.SetInt("Level.001.StarsCount", 1);
    store.SetInt("Level.002.StarsCount", 0);
    store.SetInt("Level.002.StarsCount", 1);
    EXPECT_TRUE(store.IsDurable());
  }
  SettingsStore again(File());
  EXPECT_EQ(again.GetInt("Level.001.StarsCount"), 1);
  EXPECT_EQ(again.GetInt("Level.002.StarsCount"), 1);
  EXPECT_EQ(again.GetInt("Level.003.StarsCount", 7), 7);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(StorageTest, CorruptFileIsKeptAsideNeverOverwritten) {
  const std::string garbage = std::string("this is not a database, it is a bad day ") + std::string(4096, 'x');
  // Round 2 writes garbage over the healthy store that round 1 left in File(). The name ending in
  // ".corrupt-1" is taken by then, so the second copy has to go to ".corrupt-2".
  for (int round = 1; round <= 2; ++round) {
    // Without this, round 2 would also count round 1's error and the size check would fail.
    log.Clear();
    { std::ofstream(File(), std::ios::binary) << garbage; }
    SettingsStore store(File());
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_NE(log.errors[0].find("corrupt"), std::string::npos) << log.errors[0];
    std::string aside = File() + ".corrupt-" + std::to_string(round);
    EXPECT_EQ(store.SetAside(), aside);
    EXPECT_NE(log.errors[0].find(aside), std::string::npos);
    EXPECT_EQ(ReadAll(aside), garbage) << "the bad file is kept byte for byte";
    EXPECT_TRUE(store.IsDurable()) << "a fresh store took its place";
    store.SetInt("Level.001.StarsCount", 1);
  }
  EXPECT_TRUE(std::filesystem::exists(File() + ".corrupt-1")) << "an earlier copy is not replaced";
  SettingsStore fresh(File());
  EXPECT_EQ(fresh.GetInt("Level.001.StarsCount"), 1);
}

TEST_F(StorageTest, UnusableFileKeepsValuesInMemoryForTheRun) {
  std::filesystem::create_directories(dir.Path() / "settings.db");  // a folder where the file should be
  SettingsStore store(File());
  EXPECT_FALSE(store.IsDurable());
  EXPECT_TRUE(log.HasError("kept in memory only"));
  EXPECT_TRUE(std::filesystem::is_directory(File())) << "nothing was moved or removed";
  store.SetInt("Level.004.StarsCount", 1);
  EXPECT_EQ(store.GetInt("Level.004.StarsCount"), 1);
}

TEST_F(StorageTest, AFolderWhereTheJournalGoesIsReportedOnceAndTheStoredValuesAreRead) {
  {
    SettingsStore store(File());
    store.SetInt("Level.001.StarsCount", 1);
    store.SetInt("Level.002.StarsCount", 1);
  }
  // A folder under this name keeps a journal file from being created there, while settings.db
  // itself stays intact and readable.
  std::filesystem::create_directories(File() + "-journal");
  SettingsStore store(File());
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("journal")) << log.AllErrors();
  EXPECT_EQ(store.GetInt("Level.001.StarsCount"), 1);
  EXPECT_EQ(store.GetInt("Level.002.StarsCount"), 1);
  EXPECT_FALSE(store.IsDurable());
  store.SetInt("Level.003.StarsCount", 1);  // kept for the run, with no more error lines
  EXPECT_EQ(store.GetInt("Level.003.StarsCount"), 1);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  // remove() deletes a folder only if it is empty, so this step also relies on the store having
  // put nothing inside.
  std::filesystem::remove(File() + "-journal");
  EXPECT_EQ(SettingsStore::IntegrityCheck(File()), "ok");
}

TEST_F(StorageTest, WritesAndEventsAreTraced) {
  std::vector<std::string> lines;
  // The sink receives a view, so each line is copied into a string. It also holds a reference to
  // the local `lines`, so Trace::Close() has to run before the test returns.
  Trace::OpenSink([&lines](std::string_view l) { lines.emplace_back(l); });
  auto& store = host->AddSystem<SettingsStore>(File());
  auto& analytics = host->AddSystem<Analytics>((dir.Path() / "analytics.jsonl").string());
  EXPECT_EQ(SettingsStore::Instance(), &store);
  EXPECT_EQ(Analytics::Instance(), &analytics);
  // The step asked for is 0.5 s, yet the lines expected below carry t = 0.333333: game time takes
  // only part of so long a frame.
  host->RunFrame(0.5);
  store.SetInt("Level.001.StarsCount", 1);
  Analytics::Send("gameOver", {{"level", 1}});
  Analytics::Send("Ads", {{"interstitial", std::string("shown")}, {"ratio", 0.25}, {"ok", true}});
  Trace::Close();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"frame":1,"t":0.333333,"type":"settings","key":"Level.001.StarsCount","value":1})");
  EXPECT_EQ(lines[1], R"({"frame":1,"t":0.333333,"type":"analytics","name":"gameOver","params":{"level":1}})");
  // The system is still alive here, so the events must reach the file without waiting for its
  // destructor. Unlike the trace, these lines carry no frame or time.
  EXPECT_EQ(ReadAll((dir.Path() / "analytics.jsonl").string()),
            "{\"name\":\"gameOver\",\"params\":{\"level\":1}}\n"
            "{\"name\":\"Ads\",\"params\":{\"interstitial\":\"shown\",\"ratio\":0.25,\"ok\":true}}\n");
  EXPECT_EQ(analytics.EventCount(), 2u);
}

TEST_F(StorageTest, TraceQuotesWhatItWrites) {
  EXPECT_EQ(Trace::Quote("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\n\\u0001\"");
  EXPECT_EQ(Trace::Number(2), "2");
  EXPECT_EQ(Trace::Number(-0.5), "-0.5");
  EXPECT_EQ(Trace::Number(1.0 / 3), "0.333333");
}

TEST(DataDirectoryTest, CommandLineThenAbsoluteXdgThenHome) {
  struct Case {
    const char* cli;
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    std::string expect;
  };
  const Case cases[] = {
      {"/tmp/given", "/xdg", "/home/p", "/tmp/given"},
      {"", "/xdg", "/home/p", "/xdg/slingshot"},
      {"", "", "/home/p", "/home/p/.local/share/slingshot"},
      {"", nullptr, "/home/p", "/home/p/.local/share/slingshot"},
      {"", "relative/data", "/home/p", "/home/p/.local/share/slingshot"},  // invalid, ignored
      {"", "./data", "/home/p", "/home/p/.local/share/slingshot"},
  };
  // The environment belongs to the whole process, so both variables are put back at the end. The
  // optional keeps "unset" apart from "set to an empty text".
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
  // The text is copied at once because a later setenv may invalidate the pointer that getenv
  // returned.
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
  for (const Case& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(DataDirectory::Resolve(c.cli), c.expect) << (c.xdg ? c.xdg : "(unset)");
  }
  // Without HOME: the account's home, never the current folder.
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  const std::filesystem::path noHome = DataDirectory::Resolve("");
  EXPECT_TRUE(noHome.empty() || noHome.is_absolute()) << noHome;
  EXPECT_NE(noHome, std::filesystem::path(".") / ".local" / "share" / "slingshot");
  for (auto& s : saved) set(s.name, s.value ? s.value->c_str() : nullptr);
}
}  // namespace

namespace {
// Another copy of the game holding the file's write lock: the write waits a moment, then is
// kept and tried again, later and later, with one line once it has waited long, and is on
// disk as soon as the lock goes. Values read in the meantime are the new ones.
TEST_F(StorageTest, AWriteLockedOutByAnotherCopyIsKeptAndSavedOnceTheLockGoes) {
  SettingsStore store(File());
  store.SetInt("Level.001.StarsCount", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.SetInt("Level.001.StarsCount", 3);
  store.SetInt("Level.002.StarsCount", 2);
  EXPECT_EQ(store.Pending(), 2u);
  EXPECT_EQ(store.GetInt("Level.001.StarsCount"), 3);
  auto runFor = [&](double seconds) {
    for (int frame = 0; frame < seconds * 60; ++frame) {
      host->RunFrame(1.0 / 60);
      store.OnAfterUpdate();
    }
  };
  runFor(SettingsStore::LockedTooLong - 1);
  EXPECT_TRUE(log.errors.empty()) << "a short lock is no fault: " << log.AllErrors();
  runFor(4);
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("locked by another program"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("2 changes are kept"), std::string::npos) << log.errors[0];
  EXPECT_EQ(store.Pending(), 2u);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  runFor(SettingsStore::LastRetry + 1);
  EXPECT_EQ(store.Pending(), 0u);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  SettingsStore again(File());
  EXPECT_EQ(again.GetInt("Level.001.StarsCount"), 3);
  EXPECT_EQ(again.GetInt("Level.002.StarsCount"), 2);
}

// Two copies of the game writing one file at the same time: every write of both is saved.
TEST_F(StorageTest, TwoProcessesWritingAtOnceLoseNoWrite) {
  { SettingsStore create(File()); }
  constexpr int Writes = 150;
  pid_t children[2];
  for (int who = 0; who < 2; ++who) {
    children[who] = fork();
    ASSERT_GE(children[who], 0);
    if (children[who] == 0) {
      SettingsStore store(File());
      for (int i = 0; i < Writes; ++i) {
        store.SetInt("Copy" + std::to_string(who) + "." + std::to_string(i), i);
        if (store.Pending()) store.Flush(1.0);
      }
      _exit(store.Flush(5.0) && store.IsDurable() ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  SettingsStore store(File());
  for (int who = 0; who < 2; ++who)
    for (int i = 0; i < Writes; ++i) EXPECT_EQ(store.GetInt("Copy" + std::to_string(who) + "." + std::to_string(i), -1), i);
}
}  // namespace
