// The level list and progress: keys, the lock rule and button enabling across episodes,
// selection and the confirmation panel, playing, retrying and leaving a level's content, the
// unlocking tool, and names that are not level numbers.
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelManager.h"
#include "game/flow/UnlockLevels.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"

namespace {

// Notes, when its object comes back, whether the game view was already shown.
class OpenProbe : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelTestOpenProbe";
  using Base = Behaviour;
  Ref<SceneObject> GameView;
  std::vector<bool> gameShownOnEnable;
  void OnEnable() override { gameShownOnEnable.push_back(GameView->ActiveSelf()); }
  static void Describe(ClassBuilder<OpenProbe>& c) { c.Field("GameView", &OpenProbe::GameView); }
};

// A game of `levels` levels in episodes of 25, one map of buttons per episode (hidden, as at
// start), a confirmation panel without clips so it shows and hides at once, and a level 1
// holding a tower whose brick and pig can be "destroyed" (deactivated).
std::string LevelScene(int levels, const std::vector<std::string>& extraButtons = {}) {
  std::string episodes, maps;
  for (int e = 0; e * 25 < levels; ++e) {
    std::string group, buttons;
    for (int n = e * 25 + 1; n <= std::min(levels, e * 25 + 25); ++n) {
      const std::string name = std::to_string(n);
      const std::string content =
          n == 1 ? R"(, "children": [{"name": "Tower", "components": [{"type": "LevelTestOpenProbe", "GameView": "GameView"}],
                   "children": [{"name": "Brick"}, {"name": "Pig"}]}])" : "";
      group += std::string(group.empty() ? "" : ",") + R"({"name": ")" + name +
               R"(", "active": false, "components": [{"type": "Level", "MtnDews": 2}])" + content + "}";
      buttons += std::string(buttons.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "components": [
          {"type": "Button", "OnClick": [{"Target": "Canvas/Map)" + std::to_string(e + 1) + "/" + name +
                 R"(", "Method": "SelectLevel"}]}, {"type": "LevelButton"}]})";
    }
    if (e == 0)
      for (const auto& extra : extraButtons)
        buttons += R"(,{"name": ")" + extra + R"(", "components": [{"type": "LevelButton"}]})";
    episodes += std::string(episodes.empty() ? "" : ",") + R"({"name": "Episode)" + std::to_string(e + 1) +
                R"(", "children": [)" + group + "]}";
    maps += R"(,{"name": "Map)" + std::to_string(e + 1) + R"(", "active": false, "children": [)" + buttons + "]}";
  }
  return R"({"objects": [
    {"name": "GameView"},
    {"name": "Game", "components": [{"type": "GameController", "GameView": "GameView"},
      {"type": "LevelManager", "LevelsRoot": "Levels", "ConfirmationView": "Canvas/Confirm",
       "ConfirmationText": "Canvas/Confirm/Question"}]},
    {"name": "Levels", "children": [)" +
         episodes + R"(]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Confirm", "active": false, "components": [{"type": "View"},
        {"type": "FadePanel", "ShowAnimName": "", "HideAnimName": ""}],
       "children": [{"name": "Question", "components": [{"type": "Text"}]}]})" +
         maps + "]}]}";
}

class LevelManagerTest : public HostTest {
 protected:
  LevelManagerTest() {
    RegisterGameClasses();
    ClassRegistry::Of<OpenProbe>();
    store = &host->AddSystem<SettingsStore>((dir.Path() / "settings.db").string());
  }
  void Load(int levels, const std::vector<std::string>& extraButtons = {}) {
    ASSERT_TRUE(host->LoadScene(dir.Write("levels.json", LevelScene(levels, extraButtons)))) << log.AllErrors();
    Frames(1);
    levelManager = LevelManager::Instance();
    ASSERT_NE(levelManager, nullptr);
  }
  // Shows an episode's map, as the controller does, and reads which buttons are selectable.
  void ShowMap(int episode) {
    SceneObject* map = host->FindAny("Canvas/Map" + std::to_string(episode));
    map->SetActive(false);
    map->SetActive(true);
  }
  bool Selectable(int episode, int level) {
    return host->FindAny("Canvas/Map" + std::to_string(episode) + "/" + std::to_string(level))
        ->GetComponent<Button>()
        ->Interactable;
  }
  SceneObject* LevelObject(int n) {
    return host->FindAny("Levels/Episode" + std::to_string((n - 1) / 25 + 1) + "/" + std::to_string(n));
  }
  SceneObject* Confirm() { return host->FindAny("Canvas/Confirm"); }

  TempDir dir;
  SettingsStore* store = nullptr;
  LevelManager* levelManager = nullptr;
};

TEST_F(LevelManagerTest, KeysPadTheNumberToThreeDigits) {
  struct Case {
    int level;
    const char* key;
  } cases[] = {{1, "Level.001.StarsCount"}, {26, "Level.026.StarsCount"}, {999, "Level.999.StarsCount"},
               {1000, "Level.1000.StarsCount"}, {123456, "Level.123456.StarsCount"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelManager::GetLevelKey(c.level), c.key);
    EXPECT_EQ(UnlockLevels::GetLevelKey(c.level), c.key);
  }
}

TEST_F(LevelManagerTest, ListsTheLevelsOfEveryEpisodeInOrder) {
  Load(60);
  ASSERT_EQ(levelManager->GetNumberOfLevels(), 60);
  for (int n = 1; n <= 60; ++n) EXPECT_EQ(levelManager->Levels()[n - 1]->Name(), std::to_string(n));
}

TEST_F(LevelManagerTest, FirstLevelOfEachEpisodeIsOpenOthersNeedTheirPredecessor) {
  Load(50);
  ShowMap(1);
  ShowMap(2);
  struct Case {
    int episode, level;
    bool selectable;
  } fresh[] = {{1, 1, true}, {1, 2, false}, {1, 25, false}, {2, 26, true}, {2, 27, false}, {2, 50, false}};
  for (const auto& c : fresh) EXPECT_EQ(Selectable(c.episode, c.level), c.selectable) << "fresh, level " << c.level;

  // Winning 26 opens 27, not 2; the buttons learn it when their map is shown again.
  LevelManager::SaveLevel(26);
  EXPECT_FALSE(Selectable(2, 27));
  ShowMap(1);
  ShowMap(2);
  EXPECT_TRUE(Selectable(2, 27));
  EXPECT_FALSE(Selectable(2, 28));
  EXPECT_FALSE(Selectable(1, 2));

  LevelManager::SaveLevel(1);
  ShowMap(1);
  EXPECT_TRUE(Selectable(1, 2));
  EXPECT_FALSE(levelManager->IsLevelLocked(2));
  EXPECT_TRUE(levelManager->IsLevelLocked(3));
  for (int below2 : {1, 0, -4}) EXPECT_FALSE(levelManager->IsLevelLocked(below2)) << below2;
}

TEST_F(LevelManagerTest, AButtonPastTheLastEpisodeFollowsTheLockRuleAlone) {
  Load(25, {"26"});
  ShowMap(1);
  EXPECT_FALSE(Selectable(1, 26));
  LevelManager::SaveLevel(25);
  ShowMap(1);
  EXPECT_TRUE(Selectable(1, 26));
}

TEST_F(LevelManagerTest, SelectingAsksForConfirmationAndPlayingOpensTheLastSelected) {
  Load(30);
  ShowMap(1);
  host->FindAny("Canvas/Map1/12")->GetComponent<Button>()->Click();
  EXPECT_EQ(levelManager->CurrentLevel(), 12);
  EXPECT_TRUE(Confirm()->ActiveSelf());
  EXPECT_EQ(host->FindAny("Canvas/Confirm/Question")->GetComponent<Text>()->Value, "PLEY LEVEL 12");

  levelManager->CloseView();
  EXPECT_FALSE(Confirm()->ActiveSelf());
  EXPECT_FALSE(LevelObject(12)->ActiveSelf());
  EXPECT_EQ(levelManager->CurrentLevel(), 12);

  levelManager->SelectLevel(3);
  levelManager->CloseView();
  levelManager->PlayLevel();
  EXPECT_FALSE(Confirm()->ActiveSelf());
  EXPECT_TRUE(LevelObject(3)->ActiveInHierarchy());
  EXPECT_FALSE(LevelObject(12)->ActiveSelf());
  EXPECT_EQ(levelManager->GetCurrentLevel(), LevelObject(3));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LevelManagerTest, PlayClickedAgainWhileTheConfirmationFadesOutOpensNothingMore) {
  // The same game with a confirmation panel that takes a quarter of a second to hide and a
  // Play button on it, clicked with the pointer.
  Input& input = host->AddSystem<Input>();
  host->AddSystem<UISystem>();
  Screen::SetSize(1280, 720);
  std::string scene = LevelScene(3);
  const std::string instant = R"({"type": "FadePanel", "ShowAnimName": "", "HideAnimName": ""}],
       "children": [)";
  scene.replace(scene.find(instant), instant.size(), R"({"type": "Animation", "Clips": [{"Name": "HidePopup",
      "Tracks": [{"Property": "PositionX", "Keys": [[0, 0], [0.25, 10]]}]}]},
    {"type": "FadePanel", "ShowAnimName": ""}],
       "children": [{"name": "Play", "components": [{"type": "Button", "Size": [200, 80],
         "OnClick": [{"Target": "Game", "Method": "PlayLevel"}]}]},)");
  ASSERT_TRUE(host->LoadScene(dir.Write("levels.json", scene))) << log.AllErrors();
  Frames(1);
  levelManager = LevelManager::Instance();
  auto clickPlay = [&] {
    const Vec2 at = host->FindAny("Canvas/Confirm/Play")->GetComponent<Button>()->ScreenRect().Center();
    input.QueuePointer(PointerAction::Down, at);
    Frames(1);
    input.QueuePointer(PointerAction::Up, at);
    Frames(1);
  };
  levelManager->SelectLevel(1);
  clickPlay();
  SceneObject* brick = host->FindAny("Levels/Episode1/1/Tower/Brick");
  ASSERT_TRUE(brick->ActiveInHierarchy()) << "the first click opened the level";
  brick->SetActive(false);  // destroyed in the game that just began
  ASSERT_TRUE(Confirm()->ActiveSelf()) << "the panel is still fading out";
  clickPlay();
  EXPECT_FALSE(brick->ActiveSelf()) << "the level was opened again";
  Frames(30);
  EXPECT_FALSE(Confirm()->ActiveSelf());
  levelManager->SelectLevel(1);  // shown again, the panel takes clicks
  clickPlay();
  EXPECT_TRUE(brick->ActiveSelf());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LevelManagerTest, PlayRetryAndLeaveBringBackAndPutAwayTheLevelContent) {
  Load(3);
  SceneObject* level = LevelObject(1);
  SceneObject* brick = level->FindChild("Tower/Brick");
  SceneObject* pig = level->FindChild("Tower/Pig");
  brick->SetActive(false);  // left inactive by the editor, or destroyed in an earlier attempt

  levelManager->SelectLevel(1);
  levelManager->PlayLevel();
  EXPECT_TRUE(brick->ActiveInHierarchy());
  EXPECT_TRUE(pig->ActiveInHierarchy());

  // Destroyed during play, then lost: leaving puts the level away, its parts keep their flags.
  brick->SetActive(false);
  level->FindChild("Tower")->SetActive(false);
  levelManager->ChangeLevel();
  EXPECT_FALSE(level->ActiveSelf());
  EXPECT_FALSE(brick->ActiveSelf());

  host->FindAny("GameView")->SetActive(false);  // the loss hid the game
  levelManager->RetryLevel();
  EXPECT_TRUE(level->ActiveSelf());
  EXPECT_TRUE(brick->ActiveInHierarchy());
  EXPECT_TRUE(pig->ActiveInHierarchy());
  // Both times the game was opened before the level's content came back.
  EXPECT_EQ(level->FindChild("Tower")->GetComponent<OpenProbe>()->gameShownOnEnable, (std::vector<bool>{true, true}));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LevelManagerTest, WinsAndTheUnlockingToolMarkTheRightKeys) {
  Load(12);
  SceneObject* toolObject = host->CreateObject("Unlock");
  auto* tool = toolObject->AddComponent<UnlockLevels>();
  tool->LevelCount = 10;

  tool->Level = 5;
  tool->UnlockLevel();
  EXPECT_EQ(store->GetInt("Level.004.StarsCount"), 3);
  EXPECT_FALSE(levelManager->IsLevelLocked(5));
  EXPECT_TRUE(levelManager->IsLevelLocked(4));

  tool->Level = 11;
  tool->UnlockLevel();
  EXPECT_FALSE(store->HasKey("Level.010.StarsCount"));

  tool->LevelCount = 3;
  tool->UnlockAll();
  for (const char* key : {"Level.001.StarsCount", "Level.002.StarsCount", "Level.003.StarsCount"})
    EXPECT_EQ(store->GetInt(key), 3) << key;
  EXPECT_FALSE(store->HasKey("Level.000.StarsCount"));

  // A one-star win keeps the tool's 3: the best result stays.
  levelManager->SelectLevel(2);
  levelManager->Win();
  EXPECT_EQ(store->GetInt("Level.002.StarsCount"), 3);
  levelManager->SelectLevel(5);
  levelManager->Win();
  EXPECT_EQ(LevelManager::LoadLevel(5), 1);
  EXPECT_EQ(LevelManager::LoadLevel(7), 0);
}

TEST_F(LevelManagerTest, NamesThatAreNotNumbersGiveZeroAndAnError) {
  struct Case {
    const char* name;
    int32_t id;
  } cases[] = {{"7", 7}, {"26", 26}, {"1000", 1000}, {"Seven", 0}, {"7a", 0},   {" 7", 0},
               {"7 ", 0}, {"-3", 0},  {"+3", 0},     {"", 0},      {"99999999999", 0}};
  for (const auto& c : cases) {
    log.Clear();
    SceneObject* o = host->CreateObject(c.name);
    EXPECT_EQ(o->AddComponent<Level>()->LevelId, c.id) << "'" << c.name << "'";
    const std::string error = std::string("Object ") + c.name + " is not correct level name";
    EXPECT_EQ(log.HasError(error), c.id == 0) << "'" << c.name << "': " << log.AllErrors();
  }
}

TEST_F(LevelManagerTest, SelectingANumberWithNoLevelIsRefused) {
  Load(5, {"Bonus"});
  ShowMap(1);  // buttons take their number when first shown
  EXPECT_TRUE(log.HasError("Object Bonus is not correct level name"));
  levelManager->SelectLevel(4);
  levelManager->CloseView();
  log.Clear();

  // The button that failed to parse selects 0; so does one past the last level.
  for (int missing : {0, 6}) {
    levelManager->SelectLevel(missing);
    EXPECT_TRUE(log.HasError("no level object is named " + std::to_string(missing))) << log.AllErrors();
    EXPECT_FALSE(Confirm()->ActiveSelf());
    EXPECT_EQ(levelManager->CurrentLevel(), 4);
  }
  levelManager->PlayLevel();
  EXPECT_TRUE(LevelObject(4)->ActiveSelf());
}

TEST_F(LevelManagerTest, PlayingBeforeAnySelectionOpensNothing) {
  Load(3);
  levelManager->PlayLevel();
  levelManager->RetryLevel();
  EXPECT_TRUE(log.HasError("PlayLevel: no level object is named 0")) << log.AllErrors();
  EXPECT_TRUE(log.HasError("RetryLevel: no level object is named 0")) << log.AllErrors();
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(LevelObject(n)->ActiveSelf());
}

}  // namespace

TEST_F(LevelManagerTest, AStoreFromBeforeStarsReadsAsOneStarAndKeepsItsUnlocks) {
  // Values as stores hold them: 1 for every win before stars, 3 from the unlocking tool,
  // and a value no version writes.
  store->SetInt("Level.001.StarsCount", 1);
  store->SetInt("Level.002.StarsCount", 1);
  store->SetInt("Level.003.StarsCount", 3);
  store->SetInt("Level.004.StarsCount", 9);
  store->SetInt("Level.005.StarsCount", -2);
  Load(25);
  ShowMap(1);
  struct Case {
    int level, stars;
    bool nextOpen;
  } cases[] = {{1, 1, true}, {2, 1, true}, {3, 3, true}, {4, 3, true}, {5, 1, true}, {6, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelManager::StarsOf(c.level), c.stars) << "level " << c.level;
    EXPECT_EQ(Selectable(1, c.level + 1), c.nextOpen) << "level " << c.level + 1;
  }
  // Only a better win writes: two stars over one, never one over two or three.
  LevelManager::SaveStars(1, 2);
  LevelManager::SaveStars(2, 1);
  LevelManager::SaveStars(3, 2);
  LevelManager::SaveStars(6, 5);
  EXPECT_EQ(store->GetInt("Level.001.StarsCount"), 2);
  EXPECT_EQ(store->GetInt("Level.002.StarsCount"), 1);
  EXPECT_EQ(store->GetInt("Level.003.StarsCount"), 3);
  EXPECT_EQ(store->GetInt("Level.006.StarsCount"), 3) << "more than three is kept as three";
}

TEST_F(LevelManagerTest, MapButtonsShowTheirStarsAndLocksAndALockedOneSaysNo) {
  Input& input = host->AddSystem<Input>();
  host->AddSystem<UISystem>();
  Screen::SetSize(1280, 720);
  Load(3);
  // Stars and a lock on buttons 2 and 3, as the game's maps have them; the test map's
  // buttons lie on one another, 3 on top.
  auto dress = [&](int level) {
    SceneObject* button = host->FindAny("Canvas/Map1/" + std::to_string(level));
    auto* b = button->GetComponent<LevelButton>();
    for (int i = 0; i < 3; ++i)
      b->Stars.emplace_back(host->CreateObject("Star" + std::to_string(i), button)->AddComponent<Image>());
    b->Lock = host->CreateObject("Lock", button);
    b->StarSprite.File = "star.png";
    b->EmptyStarSprite.File = "empty.png";
    button->GetComponent<Button>()->OnRefusedClick.push_back({Ref<SceneObject>(button), "Refuse", {}});
    return b;
  };
  LevelButton* two = dress(2);
  LevelButton* three = dress(3);
  auto stars = [](const LevelButton* b) {
    std::string s;
    for (const auto& star : b->Stars) s += star->Owner().ActiveSelf() ? star->Sprite.File + " " : "- ";
    return s;
  };

  store->SetInt("Level.001.StarsCount", 1);
  ShowMap(1);
  EXPECT_FALSE(two->Lock->ActiveSelf());
  EXPECT_EQ(stars(two), "empty.png empty.png empty.png ") << "open, not won yet";
  EXPECT_TRUE(three->Lock->ActiveSelf());
  EXPECT_EQ(stars(three), "- - - ") << "a locked level shows its lock, no stars";
  store->SetInt("Level.002.StarsCount", 2);
  ShowMap(1);
  EXPECT_EQ(stars(two), "star.png star.png empty.png ");
  EXPECT_FALSE(three->Lock->ActiveSelf());

  // Clicked while locked: the button shakes and comes back to its place; nothing is selected.
  store->SetInt("Level.002.StarsCount", 0);
  ShowMap(1);
  auto* button = three->Owner().GetComponent<Button>();
  ASSERT_FALSE(button->Interactable);
  const float x = button->Position.x;
  const Vec2 at = button->ScreenRect().Center();
  input.QueuePointer(PointerAction::Down, at);
  Frames(1);
  input.QueuePointer(PointerAction::Up, at);
  Frames(1);
  EXPECT_TRUE(three->Shaking());
  EXPECT_FALSE(Confirm()->ActiveSelf()) << "nothing is selected";
  EXPECT_EQ(levelManager->CurrentLevel(), 0);
  Frames(3);
  EXPECT_NE(button->Position.x, x) << "it moves while it shakes";
  Frames(60);
  EXPECT_FALSE(three->Shaking());
  EXPECT_FLOAT_EQ(button->Position.x, x);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(LevelManagerTest, NextGoesStraightIntoTheFollowingLevelAcrossEpisodesAndRetryLeavesThePause) {
  Load(50);
  GameController* game = GameController::Instance();
  ASSERT_NE(game, nullptr);
  game->Maps = {host->FindAny("Canvas/Map1"), host->FindAny("Canvas/Map2")};
  game->SetCurrentEpisode(1);
  levelManager->SelectLevel(25);
  levelManager->PlayLevel();
  ASSERT_TRUE(LevelObject(25)->ActiveSelf());
  // As after a win of 25: Next opens 26, in episode 2.
  game->PlayNextLevel();
  EXPECT_EQ(levelManager->CurrentLevel(), 26);
  EXPECT_EQ(game->CurrentEpisode(), 2);
  EXPECT_TRUE(LevelObject(26)->ActiveSelf());
  EXPECT_FALSE(LevelObject(25)->ActiveSelf()) << "the level left is put away";
  // After the last level there is none to go on to: its map.
  levelManager->SelectLevel(50);
  levelManager->PlayLevel();
  game->PlayNextLevel();
  EXPECT_EQ(levelManager->CurrentLevel(), 50);
  EXPECT_TRUE(host->FindAny("Canvas/Map2")->ActiveSelf());

  // Retry from the pause panel: unpaused, the level afresh with what was destroyed back.
  game->SetCurrentEpisode(1);
  levelManager->SelectLevel(1);
  levelManager->PlayLevel();
  SceneObject* brick = host->FindAny("Levels/Episode1/1/Tower/Brick");
  brick->SetActive(false);
  game->Pause();
  ASSERT_TRUE(game->IsPaused());
  game->RetryLevel();
  EXPECT_FALSE(game->IsPaused());
  EXPECT_TRUE(brick->ActiveInHierarchy());
  EXPECT_EQ(GameManager::CurrentGameState(), GameState::Start);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
