// The player's data apart from the game's content: a data folder that holds the content is
// refused when given and set aside when it is the default (an install into ~/.local), and
// levels of one's own kept in the old levels/ move to my-levels/ once, nothing overwritten;
// a folder the player cannot write in says why in errno's words.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/DataFolder.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/TestHost.h"
#include "tests/common/TextFiles.h"

namespace {
namespace fs = std::filesystem;

// XDG_DATA_HOME for one test, put back after it.
class DataHome {
 public:
  explicit DataHome(const fs::path& folder) {
    if (const char* v = std::getenv("XDG_DATA_HOME")) _saved = v;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~DataHome() { _saved ? setenv("XDG_DATA_HOME", _saved->c_str(), 1) : unsetenv("XDG_DATA_HOME"); }

 private:
  std::optional<std::string> _saved;
};

// The game's content as an install puts it: a scene and the game's levels.
void InstallContent(const TempDir& dir, const std::string& folder) {
  dir.Write(folder + "/scenes/game.json", "{}");
  dir.Write(folder + "/levels/001.json", "{\"name\":\"1\"}");
}

TEST(DataFolderTest, AFolderGivenThatHoldsTheContentIsRefusedWithOneLine) {
  TempDir dir;
  InstallContent(dir, "content");
  dir.Write("data/settings.db", "");
  const fs::path content = dir.Path() / "content";
  struct Case {
    fs::path given;
    bool refused;
  };
  const Case cases[] = {
      {dir.Path() / "data", false},
      {dir.Path() / "fresh", false},  // made later by DataDirectory::Ensure
      {content, true},
      {content / ".." / "content", true},  // the same folder by another name
      {content / "", true},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::string error;
    const std::string chosen = DataFolder::Choose(c.given.string(), content.string(), error);
    EXPECT_EQ(chosen, c.refused ? "" : c.given.string()) << c.given;
    EXPECT_EQ(error.empty(), !c.refused) << c.given << ": " << error;
    if (c.refused) {
      EXPECT_NE(error.find("holds the game's content"), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_TRUE(log.errors.empty() && log.infos.empty()) << c.given;
  }
  // Any folder with the game scene, whichever content the run plays.
  std::string error;
  EXPECT_EQ(DataFolder::Choose(content.string(), (dir.Path() / "other").string(), error), "");
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(content / "settings.db"));
}

// `cmake --install --prefix ~/.local` puts the content where the default data folder is.
TEST(DataFolderTest, TheDefaultFolderHoldingTheContentIsSetAsideAndWhatWasWrittenThereFollows) {
  TempDir dir;
  DataHome home(dir.Path());
  InstallContent(dir, "slingshot");
  // What an earlier run wrote among the installed content.
  dir.Write("slingshot/settings.db", "progress");
  dir.Write("slingshot/analytics.jsonl", "{}\n");
  dir.Write("slingshot/replays/level-001-1.json", "{}");
  const fs::path installed = dir.Path() / "slingshot";
  const fs::path aside = dir.Path() / "slingshot-player";
  {
    LogCapture log;
    std::string error;
    EXPECT_EQ(DataFolder::Choose("", installed.string(), error), aside.string());
    EXPECT_EQ(error, "");
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_NE(log.infos[0].find("holds the game's content"), std::string::npos) << log.infos[0];
    EXPECT_NE(log.infos[0].find(aside.string()), std::string::npos) << log.infos[0];
    EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  }
  EXPECT_EQ(ReadAll(aside / "settings.db"), "progress");
  EXPECT_TRUE(fs::exists(aside / "analytics.jsonl"));
  EXPECT_TRUE(fs::exists(aside / "replays" / "level-001-1.json"));
  for (const char* gone : {"settings.db", "analytics.jsonl", "replays"}) EXPECT_FALSE(fs::exists(installed / gone)) << gone;
  // The content itself stays as installed.
  EXPECT_TRUE(fs::exists(installed / "levels" / "001.json"));
  EXPECT_TRUE(fs::exists(installed / "scenes" / "game.json"));

  // Next time: the same folder, without a word, and nothing more moved.
  dir.Write("slingshot/settings.db", "written by an older copy");
  LogCapture log;
  std::string error;
  EXPECT_EQ(DataFolder::Choose("", installed.string(), error), aside.string());
  EXPECT_TRUE(log.infos.empty() && log.errors.empty());
  EXPECT_EQ(ReadAll(aside / "settings.db"), "progress");

  // A default folder of the player's own is used as it is.
  TempDir other;
  DataHome otherHome(other.Path());
  EXPECT_EQ(DataFolder::Choose("", installed.string(), error), (other.Path() / "slingshot").string());
}

struct OldLevels {
  std::vector<std::pair<std::string, std::string>> files;  // under the data folder: name, text
  int moved;
  std::vector<std::pair<std::string, std::string>> after;  // what is there then; text "" : absent
  bool oldFolderLeft;
};

TEST(DataFolderTest, LevelsOfOnesOwnMoveFromTheOldFolderOnceWithNothingOverwritten) {
  const OldLevels cases[] = {
      // The usual move: every level, and the old folder gone.
      {{{"levels/alpha.json", "A"}, {"levels/my-level-1.json", "M"}},
       2,
       {{"my-levels/alpha.json", "A"}, {"my-levels/my-level-1.json", "M"}},
       false},
      // A name already taken in the new folder: the moved one gets a number after it.
      {{{"levels/alpha.json", "old"}, {"my-levels/alpha.json", "new"}, {"my-levels/alpha-2.json", "newer"}},
       1,
       {{"my-levels/alpha.json", "new"}, {"my-levels/alpha-2.json", "newer"}, {"my-levels/alpha-3.json", "old"}},
       false},
      // What is not a level stays where the player put it, and so does its folder.
      {{{"levels/notes.txt", "mine"}, {"levels/beta.json", "B"}},
       1,
       {{"levels/notes.txt", "mine"}, {"my-levels/beta.json", "B"}, {"my-levels/notes.txt", ""}},
       true},
      // Nothing to move.
      {{{"my-levels/gamma.json", "G"}}, 0, {{"my-levels/gamma.json", "G"}}, false},
      {{{"settings.db", ""}}, 0, {{"my-levels/gamma.json", ""}}, false},
      // A content folder's levels are the game's.
      {{{"scenes/game.json", "{}"}, {"levels/001.json", "1"}}, 0, {{"levels/001.json", "1"}, {"my-levels/001.json", ""}}, true},
  };
  for (const OldLevels& c : cases) {
    TempDir dir;
    for (const auto& [name, text] : c.files) dir.Write("data/" + name, text);
    const std::string data = (dir.Path() / "data").string();
    LogCapture log;
    EXPECT_EQ(DataFolder::MoveOldLevels(data), c.moved) << c.files[0].first;
    EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
    EXPECT_EQ(log.infos.size(), c.moved > 0 ? 1u : 0u) << c.files[0].first;
    for (const auto& [name, text] : c.after) {
      const fs::path p = dir.Path() / "data" / name;
      if (text.empty()) EXPECT_FALSE(fs::exists(p)) << name;
      else EXPECT_EQ(ReadAll(p), text) << name;
    }
    EXPECT_EQ(fs::exists(dir.Path() / "data" / "levels"), c.oldFolderLeft) << c.files[0].first;
    // Once: a second start finds nothing more to move and says nothing.
    log.infos.clear();
    EXPECT_EQ(DataFolder::MoveOldLevels(data), 0);
    EXPECT_TRUE(log.infos.empty());
  }
}

// With no folder for the new place, the levels stay where they are, said in one line, and
// move at a later start.
TEST(DataFolderTest, LevelsThatCannotMoveStayWhereTheyWere) {
  TempDir dir;
  dir.Write("data/levels/alpha.json", "A");
  dir.Write("data/my-levels", "a file where the folder goes");
  const std::string data = (dir.Path() / "data").string();
  {
    LogCapture log;
    EXPECT_EQ(DataFolder::MoveOldLevels(data), 0);
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_NE(log.errors[0].find("my-levels"), std::string::npos) << log.errors[0];
  }
  EXPECT_EQ(ReadAll(dir.Path() / "data/levels/alpha.json"), "A");
  fs::remove(dir.Path() / "data/my-levels");
  LogCapture log;
  EXPECT_EQ(DataFolder::MoveOldLevels(data), 1);
  EXPECT_EQ(ReadAll(dir.Path() / "data/my-levels/alpha.json"), "A");
}
}  // namespace

namespace {
// A data folder the player may not write in, or not make, through the real program as a
// player who is not root (root writes anywhere: the run then drops to nobody's account).
TEST(DataFolderTest, AFolderThePlayerCannotWriteInIsOneLineWithTheRealCause) {
  TempDir dir;
  fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::replace);  // reachable by nobody
  fs::create_directories(dir.Path() / "kept");
  fs::create_directories(dir.Path() / "shut");
  struct Case {
    const char* folder;
    const char* line;
  };
  const Case cases[] = {
      {"kept", "] cannot write in the data folder: Permission denied; progress of this run is kept in memory only"},
      {"shut/data", "] cannot create the data folder: Permission denied; progress of this run is kept in memory only"},
  };
  for (const Case& c : cases) {
    fs::permissions(dir.Path() / fs::path(c.folder).begin()->string(), fs::perms::owner_read | fs::perms::owner_exec |
                    fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    ChildProcess p;
    const std::vector<std::string> game = {"--headless", "--frames", "3", "--data-dir", (dir.Path() / c.folder).string()};
    if (::geteuid() == 0) {
      p.program = "/usr/bin/setpriv";
      p.args = {"--reuid=65534", "--regid=65534", "--clear-groups", SLINGSHOT_PROGRAM};
    } else {
      p.program = SLINGSHOT_PROGRAM;
    }
    p.args.insert(p.args.end(), game.begin(), game.end());
    p.outputFile = (dir.Path() / "out.log").string();
    p.workingDirectory = "/";
    EXPECT_EQ(p.Run(), 1) << c.folder;
    const std::string log = ReadAll(dir.Path() / "out.log");
    EXPECT_EQ(Count(log, "[ERROR]"), 1u) << log;
    EXPECT_EQ(Count(log, "[ERROR] DATA: [" + (dir.Path() / c.folder).string() + c.line), 1u) << log;
    EXPECT_EQ(Count(log, "No such file"), 0u) << log;
  }
}
}  // namespace
