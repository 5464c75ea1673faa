// Which card a level opens with: the kinds a level gives (its throw order when set, else its
// counts), the first level of a kind by number and not by the order the scene lists levels
// in, one card an opening, none once seen, none while paused, and "seen" written only by
// the tap that brings the first bird, not by leaving the level.
#include <string>

#include "game/GameClasses.h"
#include "game/flow/BirdIntroduction.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/state/PlayState.h"
#include "platform/storage/SettingsStore.h"
#include "tests/common/TestHost.h"

namespace {
// Levels listed 3, 1, 2 in one episode: 1 gives the plain bird only, 2 a bomb by its counts
// and 3 both special birds by its throw order (its counts, which it does not read, say none).
constexpr const char* Scene = R"({"objects": [
  {"name": "Game", "components": [{"type": "LevelManager", "LevelsRoot": "Levels"}]},
  {"name": "Levels", "children": [{"name": "Episode1", "children": [
    {"name": "3", "active": false, "components": [{"type": "Level", "Birds": ["Sanic", "MtnDew", "Nuke"]}]},
    {"name": "1", "active": false, "components": [{"type": "Level", "MtnDews": 3}]},
    {"name": "2", "active": false, "components": [{"type": "Level", "MtnDews": 1, "Nukes": 2}]}]}]},
  {"name": "Intro", "components": [{"type": "BirdIntroduction", "Cards": [
    {"Kind": "Sanic", "Card": "Intro/Sanic"}, {"Kind": "Nuke", "Card": "Intro/Nuke"}]}],
   "children": [{"name": "Sanic", "active": false}, {"name": "Nuke", "active": false}]}]})";

class BirdIntroductionTest : public HostTest {
 protected:
  BirdIntroductionTest() {
    RegisterGameClasses();
    store = &host->AddSystem<SettingsStore>((dir.Path() / "settings.db").string());
    EXPECT_TRUE(host->LoadScene(dir.Write("scene.json", Scene))) << log.AllErrors();
    Frames(1);
    intro = host->FindAny("Intro")->GetComponent<BirdIntroduction>();
  }
  ~BirdIntroductionTest() override { PlayState::SetPaused(false); }
  // Opens `level` as the game does (the play waits for the first tap) and runs a frame.
  void Open(int level) {
    LevelManager::Instance()->SetCurrentLevel(level);
    PlayState::SetCurrent(GameState::Start);
    Frames(1);
  }
  std::string Shown() const { return intro->Showing() ? EnumNames<BirdKind>::Names[static_cast<int>(intro->Showing()->Kind)] : ""; }
  bool Active(const char* card) { return host->FindAny(std::string("Intro/") + card)->ActiveSelf(); }

  TempDir dir;
  SettingsStore* store = nullptr;
  BirdIntroduction* intro = nullptr;
};

TEST_F(BirdIntroductionTest, TheFirstLevelOfAKindIsByNumberAndReadsTheThrowOrderWhenSet) {
  struct Case {
    BirdKind kind;
    int first;
  } cases[] = {{BirdKind::MtnDew, 1}, {BirdKind::Nuke, 2}, {BirdKind::Sanic, 3}, {BirdKind::Doritos, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumNames<BirdKind>::Names[static_cast<int>(c.kind)]);
    EXPECT_EQ(BirdIntroduction::FirstLevelWith(c.kind), c.first);
  }
  const Level& three = *host->FindAny("Levels/Episode1/3")->GetComponent<Level>();
  EXPECT_FALSE(BirdIntroduction::Gives(three, BirdKind::Doritos));
  EXPECT_TRUE(BirdIntroduction::Gives(three, BirdKind::Nuke));
}

TEST_F(BirdIntroductionTest, ALevelShowsTheCardOfItsNewKindUntilTheTapThatBringsTheBird) {
  struct Case {
    const char* name;
    int level;
    const char* shown;  // at the opening
    bool tap;           // the first bird is brought (else the level is left)
  } cases[] = {
      {"no special bird", 1, "", true},
      {"the bomb's first level", 2, "Nuke", false},  // left unread: still to be seen
      {"again, read this time", 2, "Nuke", true},
      {"seen", 2, "", true},
      // Level 3 is the speed-up bird's first; its bomb was met before.
      {"one new kind of two", 3, "Sanic", true},
      {"both seen", 3, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.level);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Active("Sanic"), std::string(c.shown) == "Sanic");
    EXPECT_EQ(Active("Nuke"), std::string(c.shown) == "Nuke");
    // Over the pause panel it steps aside, and comes back on resuming.
    PlayState::SetPaused(true);
    Frames(1);
    EXPECT_EQ(Shown(), "");
    PlayState::SetPaused(false);
    Frames(1);
    EXPECT_EQ(Shown(), c.shown);
    if (c.tap) {
      PlayState::SetCurrent(GameState::BirdMovingToSlingshot);
    } else {
      host->FindAny("Intro")->SetActive(false);  // the game view put away with the level
      PlayState::SetCurrent(GameState::Lost);
    }
    Frames(1);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Active("Sanic") || Active("Nuke"));
    if (*c.shown) {
      const BirdKind kind = std::string(c.shown) == "Sanic" ? BirdKind::Sanic : BirdKind::Nuke;
      EXPECT_EQ(store->GetInt(BirdIntroduction::SeenKey(kind)), c.tap ? 1 : 0) << "seen only by the tap";
    }
    host->FindAny("Intro")->SetActive(true);
  }
}
}  // namespace
