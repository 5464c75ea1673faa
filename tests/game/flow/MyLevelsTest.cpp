// The player's own levels: read from a folder in file-name order and numbered from 1001, bad
// files left out with one line each, a level replaced in place, progress under the file's
// name and never under an episode level's key, the MY LEVELS map's buttons, playing on from
// one to the next, the end of a level told to whoever listens, and the scenery they choose.
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/flow/GameController.h"
#include "game/flow/Level.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/flow/MyLevelsMap.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"

namespace {

// Two episode levels, the MyLevels group, a start view, an episode map and the MY LEVELS map
// with its template button (one star, a label) and pages of four.
const char* const Scene = R"({"templates": [
  {"name": "Page", "active": false, "components": [
    {"type": "Button", "OnClick": [{"Target": "Canvas/Map3", "Method": "TurnPage", "Argument": 1}]}],
   "children": [{"name": "Label", "components": [{"type": "Text"}]}]}],
 "objects": [
  {"name": "GameView", "active": false},
  {"name": "Start"},
  {"name": "Game", "components": [
    {"type": "GameController", "GameView": "GameView", "StartView": "Start",
     "Maps": ["Canvas/Map1", "Canvas/Map1", "Canvas/Map3"]},
    {"type": "LevelManager", "LevelsRoot": "Levels", "ConfirmationView": "Canvas/Confirm",
     "ConfirmationText": "Canvas/Confirm/Question"},
    {"type": "MyLevels", "Group": "Levels/MyLevels"}]},
  {"name": "Levels", "children": [
    {"name": "Episode1", "children": [
      {"name": "1", "active": false, "components": [{"type": "Level", "MtnDews": 1}]},
      {"name": "2", "active": false, "components": [{"type": "Level", "MtnDews": 1, "Background": 2}]}]},
    {"name": "MyLevels"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Confirm", "active": false, "components": [{"type": "View"},
      {"type": "FadePanel", "ShowAnimName": "", "HideAnimName": ""}],
     "children": [{"name": "Question", "components": [{"type": "Text"}]}]},
    {"name": "Map1", "active": false},
    {"name": "Map3", "active": false,
     "components": [{"type": "MyLevelsMap", "ButtonTemplate": "Canvas/Map3/Template", "EmptyText": "Canvas/Map3/Empty",
                     "PageButtonTemplate": "template:Page", "Columns": 2, "Rows": 2, "FirstPosition": [-100, -50],
                     "Spacing": [200, 100], "PreviousPagePosition": [-300, 0], "NextPagePosition": [300, 0]}],
     "children": [
      {"name": "Empty", "components": [{"type": "Text", "Value": "NO LEVELS YET"}]},
      {"name": "Template", "active": false, "components": [
        {"type": "Button", "OnClick": [{"Target": "Canvas/Map3/Template", "Method": "SelectLevel"}]},
        {"type": "LevelButton", "Stars": ["Canvas/Map3/Template/Star1"],
         "StarSprite": {"File": "sprites/star.png"}, "EmptyStarSprite": {"File": "sprites/no_star.png"}}],
       "children": [{"name": "Label", "components": [{"type": "Text"}]},
                    {"name": "Star1", "components": [{"type": "Image"}]}]}]}]}]})";

// A level file as the editor and the generator write it: `birds` of one kind, one pig.
std::string LevelText(int birds = 1, const std::string& extra = "") {
  return R"({"name": "1", "active": false, "components": [{"type": "Level", "MtnDews": )" + std::to_string(birds) +
         extra + R"(}], "children": [{"name": "Pig1", "tag": "Pig", "position": [10, 0.5]}]})";
}

class MyLevelsTest : public HostTest {
 protected:
  MyLevelsTest() {
    RegisterGameClasses();
    store = &host->AddSystem<SettingsStore>((dir.Path() / "settings.db").string());
    EXPECT_TRUE(host->LoadScene(dir.Write("scene.json", Scene))) << log.AllErrors();
    mine = MyLevels::Instance();
    controller = GameController::Instance();
  }
  // The scene's first frame: the level manager lists the episodes' levels.
  void Begin() {
    Frames(1);
    levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
  }
  std::string Folder() const { return (dir.Path() / "levels").string(); }
  std::string WriteLevel(const std::string& name, const std::string& text) { return dir.Write("levels/" + name, text); }
  SceneObject* Group() { return host->FindAny("Levels/MyLevels"); }
  int Birds(int number) { return static_cast<int>(mine->Find(number)->GetComponent<Level>()->MtnDews); }

  TempDir dir;
  SettingsStore* store = nullptr;
  MyLevels* mine = nullptr;
  GameController* controller = nullptr;
  LevelManager* levels = nullptr;
};

TEST_F(MyLevelsTest, AFolderIsReadInFileNameOrderAndNumberedFrom1001) {
  WriteLevel("b-tower.json", LevelText(2));
  WriteLevel("a_first.json", LevelText(1));
  WriteLevel("c.json", LevelText(3));
  // What is not a finished level file stays out without a word: a write in progress, other files.
  WriteLevel("d.json.tmp", LevelText(4));
  WriteLevel(".e.json", LevelText(5));
  WriteLevel("notes.txt", "hello");
  ASSERT_EQ(mine->LoadFolder(Folder()), 3) << log.AllErrors();
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  Begin();

  ASSERT_EQ(mine->Count(), 3);
  const std::vector<std::pair<std::string, int>> expected = {{"a_first", 1}, {"b-tower", 2}, {"c", 3}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const int number = MyLevels::FirstNumber + static_cast<int>(i);
    EXPECT_EQ(mine->Entries()[i].Number, number);
    EXPECT_EQ(mine->Entries()[i].Stem, expected[i].first);
    EXPECT_EQ(mine->NumberOf(expected[i].first), number);
    EXPECT_EQ(Birds(number), expected[i].second);
    // Named by number under the group, waiting to be played, like the episodes' levels.
    SceneObject* object = host->FindAny("Levels/MyLevels/" + std::to_string(number));
    ASSERT_EQ(object, mine->Find(number));
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(mine->KeyOf(number), "MyLevel." + expected[i].first + ".StarsCount");
  }
  EXPECT_EQ(mine->Next(1001), 1002);
  EXPECT_EQ(mine->Next(1003), 0);
  // The episodes' list is theirs alone.
  EXPECT_EQ(levels->GetNumberOfLevels(), 2);
  EXPECT_EQ(mine->Folder(), Folder());
  // A folder that is not there holds no levels, and is where new ones will go.
  EXPECT_EQ(mine->LoadFolder((dir.Path() / "none").string()), 0);
  EXPECT_EQ(mine->Folder(), (dir.Path() / "none").string());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(MyLevelsTest, ABadFileIsOneLineNamingItAndTheGameGoesOnWithoutIt) {
  struct Case {
    std::string file, text, why;
  };
  const std::vector<Case> cases = {
      {"broken.json", R"({"name": "1", "components": [)", "not valid JSON"},
      {"empty.json", "", "not valid JSON"},
      {"list.json", "[1, 2]", "one object entry"},
      {"nolevel.json", R"({"name": "1", "children": [{"name": "Pig1", "tag": "Pig"}]})", "needs a Level component"},
      {"unknown.json", R"({"name": "1", "components": [{"type": "Level"}, {"type": "Helth"}]})", "unknown component 'Helth'"},
      {"birds.json", LevelText(101), "'MtnDews': value 101 is over the limit of 100"},
      {"scenery.json", LevelText(1, R"(, "Background": 3)"), "'Background': value 3 is over the limit of 2"},
      {"field.json", LevelText(1, R"(, "Pigs": 3)"), "unknown field 'Pigs'"},
      {"noname.json", R"({"components": [{"type": "Level"}]})", "non-empty \"name\""},
      {"outside.json", R"({"name": "1", "components": [{"type": "Level"}], "children": [{"include": "/etc/passwd"}]})",
       "outside"},
      {"my level.json", LevelText(), "only letters, digits"},
      {"ünï.json", LevelText(), "only letters, digits"},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    log.Clear();
    const std::string path = WriteLevel(c.file, c.text);
    EXPECT_EQ(mine->AddFile(path), 0);
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_NE(log.errors[0].find(c.file), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find(c.why), std::string::npos) << log.errors[0];
    EXPECT_EQ(Group()->ChildCount(), 0u);
    EXPECT_EQ(mine->Count(), 0);
  }
  // A file that is not there at all, and then a good one: it still takes the first number.
  log.Clear();
  EXPECT_EQ(mine->AddFile((dir.Path() / "levels" / "gone.json").string()), 0);
  EXPECT_TRUE(log.HasError("gone.json")) << log.AllErrors();
  EXPECT_EQ(mine->AddFile(WriteLevel("good.json", LevelText())), MyLevels::FirstNumber);
  Frames(2);
}

TEST_F(MyLevelsTest, AFileOfTheSameNameReplacesItsLevelAndKeepsItsNumberAndStars) {
  const std::string a = WriteLevel("a.json", LevelText(1));
  WriteLevel("b.json", LevelText(2));
  mine->LoadFolder(Folder());
  Begin();
  LevelManager::SaveStars(1001, 2);

  std::string changed = WriteLevel("a.json", LevelText(4));
  EXPECT_EQ(mine->AddFile(changed), 1001);
  EXPECT_EQ(Birds(1001), 4);
  EXPECT_EQ(LevelManager::StarsOf(1001), 2);
  EXPECT_EQ(mine->Count(), 2);
  Frames(1);
  EXPECT_EQ(Group()->ChildCount(), 2u);  // the old object is gone

  // The editor's unsaved document, by text; a bad one leaves the level as it was.
  EXPECT_EQ(mine->AddText(LevelText(5), a), 1001);
  EXPECT_EQ(Birds(1001), 5);
  EXPECT_EQ(mine->AddText("{", a), 0);
  EXPECT_EQ(Birds(1001), 5);
  // A new name is a new level, after the others.
  EXPECT_EQ(mine->AddText(LevelText(6), (dir.Path() / "elsewhere" / "c.json").string()), 1003);
  Frames(1);
  EXPECT_EQ(Group()->ChildCount(), 3u);
}

TEST_F(MyLevelsTest, ProgressIsKeptUnderTheFilesNameAndNeverUnderAnEpisodeLevelsKey) {
  WriteLevel("tower.json", LevelText());
  WriteLevel("zeta.json", LevelText());
  mine->LoadFolder(Folder());
  Begin();

  LevelManager::SaveStars(1001, 3);
  LevelManager::SaveStars(1001, 1);  // a worse win takes nothing away
  EXPECT_EQ(store->GetInt("MyLevel.tower.StarsCount", 0), 3);
  EXPECT_EQ(LevelManager::StarsOf(1001), 3);
  EXPECT_EQ(LevelManager::StarsOf(1002), 0);
  for (const char* key : {"Level.1001.StarsCount", "Level.001.StarsCount", "Level.1000.StarsCount"})
    EXPECT_EQ(store->GetInt(key, -1), -1) << key;
  EXPECT_EQ(LevelManager::StarsOf(1), 0);
  // The episodes' keys stay as they were.
  EXPECT_EQ(LevelManager::GetLevelKey(1), "Level.001.StarsCount");
  EXPECT_EQ(LevelManager::GetLevelKey(50), "Level.050.StarsCount");
  // Never locked, whatever was won before them.
  EXPECT_FALSE(levels->IsLevelLocked(1002));
  EXPECT_TRUE(levels->IsLevelLocked(2));
  // A number no level of one's own has keeps nothing, and says so.
  log.Clear();
  LevelManager::SaveStars(1500, 2);
  EXPECT_TRUE(log.HasError("1500")) << log.AllErrors();
  EXPECT_EQ(LevelManager::GetLevelKey(1500), "");
  EXPECT_EQ(LevelManager::StarsOf(1500), 0);
}

TEST_F(MyLevelsTest, TheMapHasAButtonPerLevelWithItsStarsOrALineWhenThereAreNone) {
  Begin();
  SceneObject* map = host->FindAny("Canvas/Map3");
  ASSERT_TRUE(controller);
  controller->Play(MyLevels::Episode);
  ASSERT_TRUE(map->ActiveSelf());
  Frames(1);
  EXPECT_TRUE(host->FindAny("Canvas/Map3/Empty")->ActiveSelf());
  EXPECT_TRUE(map->GetComponent<MyLevelsMap>()->Buttons().empty());

  mine->AddFile(WriteLevel("one.json", LevelText()));
  mine->AddFile(WriteLevel("two.json", LevelText()));
  LevelManager::SaveStars(1002, 1);
  // Made again when the levels change while the map is shown.
  mine->AddFile(WriteLevel("three.json", LevelText()));
  Frames(1);
  EXPECT_FALSE(host->FindAny("Canvas/Map3/Empty")->ActiveSelf());
  const auto& buttons = map->GetComponent<MyLevelsMap>()->Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  const Vec2 places[] = {{-100, -50}, {100, -50}, {-100, 50}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SceneObject* b = buttons[static_cast<size_t>(i)].Get();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Name(), std::to_string(1001 + i));
    EXPECT_TRUE(b->ActiveInHierarchy());
    EXPECT_EQ(b->GetComponent<LevelButton>()->LevelNumber(), 1001 + i);
    EXPECT_TRUE(b->GetComponent<Button>()->Interactable);
    EXPECT_EQ(b->FindChild("Label")->GetComponent<Text>()->Value, std::to_string(i + 1));
    EXPECT_EQ(b->GetComponent<Button>()->Position, places[i]);
    // The copy's star is its own, showing its own level's best win.
    Image* star = b->GetComponent<LevelButton>()->Stars[0].Get();
    ASSERT_TRUE(star);
    EXPECT_EQ(&star->Owner(), b->FindChild("Star1"));
    EXPECT_EQ(star->Sprite.File, i == 1 ? "sprites/star.png" : "sprites/no_star.png");
  }
  // Only the copies count: the template stays hidden and the old buttons went.
  EXPECT_FALSE(host->FindAny("Canvas/Map3/Template")->ActiveSelf());
  EXPECT_EQ(map->ChildCount(), 2u + 3u);

  // A click selects the level: the confirmation names it by its place on the map.
  buttons[1]->GetComponent<LevelButton>()->SelectLevel();
  EXPECT_EQ(levels->CurrentLevel(), 1002);
  EXPECT_EQ(host->FindAny("Canvas/Confirm/Question")->GetComponent<Text>()->Value, "PLEY MY LEVEL 2");
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(MyLevelsTest, PastAPagesWorthTheMapHasPagesTurnedByArrowsWhereThereIsAPageToTurnTo) {
  for (int i = 0; i < 9; ++i) mine->AddFile(WriteLevel("level" + std::to_string(i) + ".json", LevelText()));
  Begin();
  controller->Play(MyLevels::Episode);
  auto* map = host->FindAny("Canvas/Map3")->GetComponent<MyLevelsMap>();
  ASSERT_EQ(map->PageCount(), 3);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& b : map->Buttons()) out.push_back(b->Name() + ":" + b->FindChild("Label")->GetComponent<Text>()->Value);
    return out;
  };
  auto click = [](SceneObject* arrow) {
    ASSERT_TRUE(arrow);
    const ClickAction& action = arrow->GetComponent<Button>()->OnClick.at(0);
    action.Target->GetComponent<MyLevelsMap>()->TurnPage(std::get<int>(action.Argument));
  };
  struct Case {
    std::vector<std::string> buttons;
    bool previous, next;
  };
  const std::vector<Case> pages = {{{"1001:1", "1002:2", "1003:3", "1004:4"}, false, true},
                                   {{"1005:5", "1006:6", "1007:7", "1008:8"}, true, true},
                                   {{"1009:9"}, true, false}};
  for (size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    Frames(1);
    EXPECT_EQ(map->Page(), static_cast<int>(p));
    EXPECT_EQ(names(), pages[p].buttons);
    EXPECT_EQ(map->PreviousPageButton() != nullptr, pages[p].previous);
    EXPECT_EQ(map->NextPageButton() != nullptr, pages[p].next);
    if (SceneObject* back = map->PreviousPageButton()) {
      EXPECT_EQ(back->FindChild("Label")->GetComponent<Text>()->Value, "<");
      EXPECT_EQ(back->GetComponent<Button>()->Position, Vec2(-300, 0));
    }
    if (p + 1 < pages.size()) click(map->NextPageButton());
  }
  // Back one page, and a page past the end is the last.
  click(map->PreviousPageButton());
  EXPECT_EQ(map->Page(), 1);
  map->TurnPage(5);
  EXPECT_EQ(map->Page(), 2);
  Frames(1);
  // Every button there is belongs to the page shown: those of pages left went.
  EXPECT_EQ(host->FindAny("Canvas/Map3")->ChildCount(), 2u + 1u + 1u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(MyLevelsTest, PlayingGoesOnToTheNextOfOnesOwnAndAfterTheLastToTheirMap) {
  mine->AddFile(WriteLevel("a.json", LevelText()));
  mine->AddFile(WriteLevel("b.json", LevelText()));
  Begin();
  std::vector<std::pair<int, LevelEnd>> ends;
  controller->LevelEnded.Subscribe([&](int level, LevelEnd end) { ends.emplace_back(level, end); });

  ASSERT_TRUE(mine->Play(1001));
  Frames(1);
  EXPECT_EQ(levels->CurrentLevel(), 1001);
  EXPECT_EQ(controller->CurrentEpisode(), MyLevels::Episode);
  EXPECT_TRUE(mine->Find(1001)->ActiveSelf());
  EXPECT_FALSE(host->FindAny("Start")->ActiveSelf());
  EXPECT_TRUE(host->FindAny("GameView")->ActiveSelf());

  controller->Win();
  EXPECT_EQ(store->GetInt("MyLevel.a.StarsCount", 0), 1);
  controller->PlayNextLevel();
  Frames(1);
  EXPECT_EQ(levels->CurrentLevel(), 1002);
  EXPECT_FALSE(mine->Find(1001)->ActiveSelf());
  EXPECT_TRUE(mine->Find(1002)->ActiveSelf());

  controller->Lose();
  controller->PlayNextLevel();  // after the last: the MY LEVELS map
  EXPECT_TRUE(host->FindAny("Canvas/Map3")->ActiveSelf());
  EXPECT_FALSE(mine->Find(1002)->ActiveSelf());

  // Played again from elsewhere (the editor's Test), then left from the pause panel.
  ASSERT_TRUE(mine->Play(1002));
  controller->Pause();
  controller->LeaveLevel();
  const std::vector<std::pair<int, LevelEnd>> expected = {{1001, LevelEnd::Won}, {1002, LevelEnd::Lost}, {1002, LevelEnd::Left}};
  EXPECT_EQ(ends, expected);

  // A number with no level is refused and changes nothing.
  log.Clear();
  EXPECT_FALSE(mine->Play(1003));
  EXPECT_EQ(levels->CurrentLevel(), 1002);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
}

TEST_F(MyLevelsTest, ALevelsBackgroundChoosesItsSceneryElseItsEpisodeElseTheFirst) {
  mine->AddFile(WriteLevel("plain.json", LevelText()));
  mine->AddFile(WriteLevel("second.json", LevelText(1, R"(, "Background": 2)")));
  Begin();
  struct Case {
    int level, scenery;
  };
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{1001, 1}, Case{1002, 2}}) {
    ASSERT_TRUE(controller->PlayLevel(c.level));
    EXPECT_EQ(controller->SceneryEpisode(), c.scenery) << "level " << c.level;
  }
}

}  // namespace
