// Where the program finds its content: the order of the places, the build tree's sources,
// the moved install tree, $XDG_DATA_DIRS, and the one error line when there is none.
#include "app/ContentFolder.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestHost.h"

namespace fs = std::filesystem;

namespace {
// A tree with content at each place a program might look, each made only when a case asks.
struct Tree {
  TempDir dir;
  fs::path Root() const { return dir.Path(); }
  std::string Content(const std::string& at) const {
    dir.Write(at + "/scenes/game.json", "{}");
    return (Root() / at).string();
  }
  ContentFolder::Where Where() const {
    ContentFolder::Where w;
    w.Program = (Root() / "prefix/bin/slingshot").string();
    w.Prefix = (Root() / "built-for").string();
    w.XdgDataDirs = (Root() / "xdg1").string() + ":" + (Root() / "xdg2").string();
    return w;
  }
};

TEST(ContentFolderTest, TheFirstPlaceHoldingTheGameWins) {
  struct Case {
    const char* name;
    std::vector<std::string> made;  // content folders made, under the tree
    std::string expect;             // the one found
  };
  const Case cases[] = {
      {"beside the program", {"prefix/bin/content", "prefix/share/slingshot", "xdg1/slingshot"}, "prefix/bin/content"},
      {"the install prefix beside the program", {"prefix/share/slingshot", "built-for/share/slingshot"},
       "prefix/share/slingshot"},
      {"the prefix it was built for", {"built-for/share/slingshot", "xdg1/slingshot"}, "built-for/share/slingshot"},
      {"XDG_DATA_DIRS in order", {"xdg1/slingshot", "xdg2/slingshot"}, "xdg1/slingshot"},
      {"a later XDG_DATA_DIRS folder", {"xdg2/slingshot"}, "xdg2/slingshot"},
  };
  for (const Case& c : cases) {
    Tree t;
    for (const auto& m : c.made) t.Content(m);
    std::string error;
    EXPECT_EQ(ContentFolder::Find(t.Where(), error), (t.Root() / c.expect).string()) << c.name << ": " << error;
  }
}

TEST(ContentFolderTest, AFolderWithoutTheGameSceneIsPassedOver) {
  Tree t;
  fs::create_directories(t.Root() / "prefix/bin/content/scenes");  // no game.json
  const std::string later = t.Content("prefix/share/slingshot");
  std::string error;
  EXPECT_EQ(ContentFolder::Find(t.Where(), error), later);
}

TEST(ContentFolderTest, AProgramInABuildTreeFindsTheSourcesContent) {
  Tree t;
  const std::string sources = t.Content("src/content");
  t.dir.Write("build/release/CMakeCache.txt",
              "# cache\nCMAKE_HOME_DIRECTORY:INTERNAL=" + (t.Root() / "src").string() + "\nOTHER:STRING=x\n");
  ContentFolder::Where w = t.Where();
  w.Program = (t.Root() / "build/release/app/slingshot").string();
  std::string error;
  EXPECT_EQ(ContentFolder::Find(w, error), sources) << error;
}

TEST(ContentFolderTest, TheOptionAndTheVariableAreTakenAsTheyAre) {
  Tree t;
  const std::string installed = t.Content("prefix/share/slingshot");
  const std::string mine = (t.Root() / "mine").string();
  fs::create_directories(mine);  // a folder of one's own need not hold the game scene
  const std::string other = t.Content("other");
  std::string error;

  ContentFolder::Where w = t.Where();
  w.Given = mine;
  w.Variable = other;
  EXPECT_EQ(ContentFolder::Find(w, error), mine) << "--content comes before SLINGSHOT_CONTENT";
  w.Given.clear();
  EXPECT_EQ(ContentFolder::Find(w, error), other);

  // A wrong one is an error naming it, not a reason to play some other content.
  w.Variable = (t.Root() / "missing").string();
  EXPECT_EQ(ContentFolder::Find(w, error), "");
  EXPECT_NE(error.find("[" + w.Variable + "] named by SLINGSHOT_CONTENT is not a folder"), std::string::npos) << error;
  w.Given = (t.Root() / "prefix/share/slingshot/scenes/game.json").string();
  EXPECT_EQ(ContentFolder::Find(w, error), "");
  EXPECT_NE(error.find("given with --content is not a folder"), std::string::npos) << error;
}

TEST(ContentFolderTest, NoContentIsOneLineNamingEveryPlaceLookedIn) {
  Tree t;
  ContentFolder::Where w = t.Where();
  std::string error;
  EXPECT_EQ(ContentFolder::Find(w, error), "");
  EXPECT_EQ(error.find('\n'), std::string::npos);
  for (const char* place : {"prefix/bin/content", "prefix/share/slingshot", "built-for/share/slingshot", "xdg1/slingshot",
                            "xdg2/slingshot"})
    EXPECT_NE(error.find((t.Root() / place).string()), std::string::npos) << place << " not named in: " << error;
  EXPECT_NE(error.find("--content DIR or SLINGSHOT_CONTENT"), std::string::npos) << error;

  // Unset, empty or holding only relative folders, XDG_DATA_DIRS means its default.
  for (const char* dirs : {"", ":", "relative/share"}) {
    w.XdgDataDirs = dirs;
    const std::vector<std::string> places = ContentFolder::Candidates(w);
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places[places.size() - 2], "/usr/local/share/slingshot") << "'" << dirs << "'";
    EXPECT_EQ(places.back(), "/usr/share/slingshot") << "'" << dirs << "'";
  }
}
}  // namespace
