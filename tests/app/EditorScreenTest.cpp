// The level editor's screen in the game scene, as a player uses it: pieces dragged from the
// palette (and not placed when let go over it), selected, moved, turned by step and freely,
// deleted, undone and redone from the keys; the birds row and the scenery; SAVE into the data
// folder under a free name, back into an opened file, never into the game's own levels; a bad
// file opens an empty level with one error line; Escape goes back to the start screen.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/GameApp.h"
#include "game/editor/LevelEditor.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/meme/MlgMasterRace.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;
const std::string PalettePath = "Canvas/EditorView/PaletteStrip/Palette/";

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class EditorScreenTest : public ::testing::Test {
 protected:
  EditorScreenTest() : _was(fs::current_path()) { fs::current_path(SLINGSHOT_SOURCE_DIR); }
  ~EditorScreenTest() override {
    app.reset();
    Trace::Close();
    MlgMasterRace::MlgEnabled = false;
    RemoteConfigStatus::Set(RemoteRequestStatus::None);
    fs::current_path(_was);
  }

  void Start(int editLevel = 0, std::string editFile = "") {
    AppOptions o;
    o.headless = true;
    o.scene = "content/scenes/game.json";
    o.dataDir = Data().string();
    o.editLevel = editLevel;
    o.editFile = std::move(editFile);
    app = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app->Start(error)) << error;
    ASSERT_TRUE(Frames(2));
    editor = LevelEditor::Instance();
    ASSERT_NE(editor, nullptr);
  }
  // From the start screen, as a player: the EDITOR button.
  void OpenFromStart() {
    Start();
    Click("Canvas/StartView/Editor");
    ASSERT_TRUE(editor->IsOpen());
  }
  bool Frames(int n) {
    for (int i = 0; i < n; ++i)
      if (!app->StepFrame()) return false;
    return true;
  }
  fs::path Data() const { return dir.Path() / "data"; }
  Input& In() { return *Input::Find(); }
  Vec2 Center(const std::string& path) {
    SceneObject* o = app->GetHost().Find(path);
    const UIElement* e = o ? o->GetComponent<UIElement>() : nullptr;
    EXPECT_NE(e, nullptr) << path;
    return e ? e->ScreenRect().Center() : Vec2{};
  }
  void Click(const std::string& path) {
    const Vec2 at = Center(path);
    In().QueuePointer(PointerAction::Down, at);
    Frames(1);
    In().QueuePointer(PointerAction::Up, at);
    Frames(1);
  }
  // Press on a palette button, drag to `world` over a few frames, let go there.
  void DragFromPalette(const std::string& kind, Vec2 world) {
    In().QueuePointer(PointerAction::Down, Center(PalettePath + kind));
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Move, world);
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Up, world);
    Frames(1);
  }
  void DragInWorld(Vec2 from, Vec2 to) {
    In().QueuePointerAtWorld(PointerAction::Down, from);
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Move, (from + to) * 0.5f);
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Move, to);
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Up, to);
    Frames(1);
  }
  void Key(EditKey key, uint8_t mods = 0) {
    In().QueueKey(key, mods);
    Frames(1);
  }
  const std::vector<Piece>& Pieces() { return editor->Document().Pieces(); }
  float HalfHeight(const std::string& kind) {
    const PieceKind* k = editor->Document().FindKind(kind);
    EXPECT_NE(k, nullptr) << kind;
    return k ? (k->Circle ? k->Size.x : k->Size.y) * 0.5f : 0;
  }

  TempDir dir;
  LogCapture log;
  std::unique_ptr<GameApp> app;
  LevelEditor* editor = nullptr;

 private:
  fs::path _was;
};

TEST_F(EditorScreenTest, PiecesArePlacedByDraggingAndNotWhenLetGoOverTheScreensControls) {
  OpenFromStart();
  ASSERT_FALSE(editor->Document().Palette().empty());
  // Every kind of the palette has its button.
  for (const PieceKind& kind : editor->Document().Palette())
    EXPECT_NE(app->GetHost().Find(PalettePath + kind.Id), nullptr) << kind.Id;

  // Dropped just above the ground, it lands on it.
  DragFromPalette("pig", {12, HalfHeight("pig") + 0.15f});
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(Pieces()[0].Kind, "pig");
  EXPECT_NEAR(Pieces()[0].Position.x, 12, 0.3);
  EXPECT_NEAR(Pieces()[0].Position.y, HalfHeight("pig"), 0.01);
  EXPECT_EQ(editor->Selected(), 0);

  // Let go over the palette, or over a button: nothing placed.
  In().QueuePointer(PointerAction::Down, Center(PalettePath + "wood-post"));
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Move, Vec2{8, 3});
  Frames(1);
  In().QueuePointer(PointerAction::Up, Center(PalettePath + "stone-block"));
  Frames(1);
  In().QueuePointer(PointerAction::Down, Center(PalettePath + "wood-post"));
  Frames(1);
  In().QueuePointer(PointerAction::Up, Center("Canvas/EditorView/Save"));
  Frames(1);
  EXPECT_EQ(Pieces().size(), 1u);
  EXPECT_FALSE(fs::exists(Data() / "my-levels")) << "the drop on SAVE must not have clicked it";
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, EachPaletteButtonShowsItsPiecesShortNameInsideTheStrip) {
  OpenFromStart();
  const UIElement* strip = app->GetHost().Find("Canvas/EditorView/PaletteStrip")->GetComponent<UIElement>();
  ASSERT_NE(strip, nullptr);
  std::map<std::string, std::string> shown;  // the label under each button, by kind
  for (const PieceKind& kind : editor->Document().Palette()) {
    const SceneObject* label = app->GetHost().Find(PalettePath + kind.Id + "/Label");
    ASSERT_NE(label, nullptr) << kind.Id;
    const Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr) << kind.Id;
    EXPECT_TRUE(label->ActiveInHierarchy()) << kind.Id;
    EXPECT_EQ(text->Value, kind.Short) << kind.Id;
    shown[kind.Id] = text->Value;
    // Under its button, within the cell that takes the press and within the strip.
    const UIRect at = text->ScreenRect(), cell = app->GetHost().Find(PalettePath + kind.Id)->GetComponent<UIElement>()->ScreenRect();
    const UIRect button = app->GetHost().Find(PalettePath + kind.Id + "/Button")->GetComponent<UIElement>()->ScreenRect();
    EXPECT_GE(at.y, button.y + button.height - 1) << kind.Id;
    for (const UIRect& outer : {cell, strip->ScreenRect()}) {
      EXPECT_GE(at.x, outer.x - 0.5f) << kind.Id;
      EXPECT_LE(at.x + at.width, outer.x + outer.width + 0.5f) << kind.Id;
      EXPECT_GE(at.y, outer.y - 0.5f) << kind.Id;
      EXPECT_LE(at.y + at.height, outer.y + outer.height + 0.5f) << kind.Id;
    }
  }
  // What could not be told apart by the picture alone.
  EXPECT_NE(shown["wood-beam"], shown["wood-long-beam"]);
  EXPECT_NE(shown["pig"], shown["pig-big"]);
  // A press on the name picks the piece as the picture does.
  In().QueuePointer(PointerAction::Down, Center(PalettePath + "pig-big/Label"));
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Move, Vec2{12, 1});
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Up, Vec2{12, 1});
  Frames(1);
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(Pieces()[0].Kind, "pig-big");
}

TEST_F(EditorScreenTest, APlankDroppedAbovePostsLandsOnThemAndTurnKeepsThePostUnderIt) {
  OpenFromStart();
  DragFromPalette("wood-post", {14, HalfHeight("wood-post")});
  DragFromPalette("wood-post", {15.5f, HalfHeight("wood-post")});
  ASSERT_EQ(Pieces().size(), 2u);
  const float tops = Pieces()[0].Position.y + HalfHeight("wood-post");
  // 50 pixels above the posts' tops, as the player let it go.
  const Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  const Vec3 top = camera->WorldToScreenPoint({14.75f, tops + HalfHeight("wood-beam"), 0});
  const Vec3 above = camera->ScreenToWorldPoint({top.x, top.y - 50, 0});
  ASSERT_GT(above.y - tops, 0.5f);
  DragFromPalette("wood-beam", {14.75f, above.y});
  ASSERT_EQ(Pieces().size(), 3u);
  EXPECT_NEAR(Pieces()[2].Position.y, tops + HalfHeight("wood-beam"), 0.002) << "it must land on the posts";

  // The first post selected and turned by TURN: still under the beam, its bottom on the
  // ground; the beam lifted just clear of it.
  In().QueuePointerAtWorld(PointerAction::Down, Pieces()[0].Position);
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Up, Pieces()[0].Position);
  Frames(1);
  ASSERT_EQ(editor->Selected(), 0);
  Click("Canvas/EditorView/Turn");
  const EditorDocument& doc = editor->Document();
  const PieceKind& post = *doc.FindKind("wood-post");
  const EditorDocument::Box turned = doc.BoundsOf(post, Pieces()[0].Position, Pieces()[0].Angle);
  EXPECT_FLOAT_EQ(Pieces()[0].Angle, 15);
  EXPECT_NEAR(turned.Min.y, 0, 0.002);
  const EditorDocument::Box beam = doc.BoundsOf(*doc.FindKind("wood-beam"), Pieces()[2].Position, Pieces()[2].Angle);
  EXPECT_NEAR(beam.Min.y, turned.Max.y, 0.002) << "the beam rests on the turned post";
  EXPECT_LT(Pieces()[0].Position.y, Pieces()[2].Position.y);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, TheSelectionIsMovedTurnedDeletedAndEveryEditUndoneFromTheKeys) {
  OpenFromStart();
  DragFromPalette("stone-block", {10, 1});
  DragFromPalette("wood-post", {14, 1});
  ASSERT_EQ(Pieces().size(), 2u);
  const Vec2 block = Pieces()[0].Position;

  // A click selects; R turns a step, Shift+R a step back; the button turns as R does.
  In().QueuePointerAtWorld(PointerAction::Down, block);
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Up, block);
  Frames(1);
  EXPECT_EQ(editor->Selected(), 0);
  Key(EditKey::R);
  EXPECT_FLOAT_EQ(Pieces()[0].Angle, 15);
  Key(EditKey::R, ModShift);
  Key(EditKey::R, ModShift);
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 345);
  Click("Canvas/EditorView/Turn");
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 0);

  // Ctrl+Z undoes the last turn; Ctrl+Y and Ctrl+Shift+Z redo; Z alone does nothing.
  Key(EditKey::Z, ModCtrl);
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 345);
  Key(EditKey::Z);
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 345);
  Key(EditKey::Y, ModCtrl);
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 0);
  Key(EditKey::Z, ModCtrl);
  Key(EditKey::Z, ModCtrl | ModShift);
  EXPECT_FLOAT_EQ(std::fmod(Pieces()[0].Angle + 360, 360), 0);

  // A drag moves the piece it starts on.
  DragInWorld(Pieces()[1].Position, {18, 1});
  EXPECT_NEAR(Pieces()[1].Position.x, 18, 0.3);
  EXPECT_EQ(editor->Selected(), 1);

  // With Ctrl held, a drag on the selection turns it by the pointer's angle around its
  // centre: from up and right of it to up and left, a quarter turn.
  const Vec2 post = Pieces()[1].Position;
  In().SetModifiersHeld(ModCtrl);
  DragInWorld(post + Vec2{0.1f, 0.5f}, post + Vec2{-0.5f, 0.1f});
  In().SetModifiersHeld(0);
  EXPECT_NEAR(std::fmod(Pieces()[1].Angle + 360, 360), 90, 1);

  // Delete and Backspace remove the selection; undo brings it back.
  Key(EditKey::Delete);
  EXPECT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(editor->Selected(), -1);
  Key(EditKey::Z, ModCtrl);
  ASSERT_EQ(Pieces().size(), 2u);
  In().QueuePointerAtWorld(PointerAction::Down, block);
  Frames(1);
  In().QueuePointerAtWorld(PointerAction::Up, block);
  Frames(1);
  Key(EditKey::Backspace);
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(Pieces()[0].Kind, "wood-post");
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, BirdsGoInTheirOrderAndTheSceneryFollowsTheSwitch) {
  OpenFromStart();
  using B = EditorDocument::Bird;
  for (const char* add : {"Add3", "Add1", "Add4", "Add1"}) Click(std::string("Canvas/EditorView/") + add);
  EXPECT_EQ(editor->Document().Birds(), (std::vector<B>{B::Nuke, B::MtnDew, B::Dorito, B::MtnDew}));
  Click("Canvas/EditorView/RemoveBird");
  EXPECT_EQ(editor->Document().Birds(), (std::vector<B>{B::Nuke, B::MtnDew, B::Dorito}));
  // The row shows them, one picture each.
  SceneObject* row = app->GetHost().Find("Canvas/EditorView/Birds");
  ASSERT_NE(row, nullptr);
  Frames(1);
  size_t shown = 0;
  for (size_t i = 0; i < row->ChildCount(); ++i) shown += !row->Child(i)->IsDestroyed();
  EXPECT_EQ(shown, 3u);

  SceneObject* ep1 = app->GetHost().FindAny("Backgrounds/Episode1");
  SceneObject* ep2 = app->GetHost().FindAny("Backgrounds/Episode2");
  ASSERT_TRUE(ep1 && ep2);
  EXPECT_TRUE(ep1->ActiveSelf());
  Click("Canvas/EditorView/Scenery");
  EXPECT_EQ(editor->Document().Background(), 2);
  EXPECT_TRUE(ep2->ActiveSelf());
  EXPECT_FALSE(ep1->ActiveSelf());
}

TEST_F(EditorScreenTest, SaveWritesTheDataFolderUnderAFreeNameAndAnOpenedFileBackToIt) {
  OpenFromStart();
  DragFromPalette("pig", {12, 1});
  Click("Canvas/EditorView/Add1");
  Click("Canvas/EditorView/Save");
  const fs::path first = Data() / "my-levels" / "my-level-1.json";
  ASSERT_TRUE(fs::exists(first)) << log.AllErrors();
  EXPECT_EQ(editor->SavePath(), first.string());
  const std::string once = ReadFile(first);
  EXPECT_EQ(Json::parse(once)["name"], "my-level-1");
  // A second save of the same level goes to the same file; a new level takes the next name.
  DragFromPalette("wood-post", {14, 1});
  Click("Canvas/EditorView/Save");
  EXPECT_FALSE(fs::exists(Data() / "my-levels" / "my-level-2.json"));
  EXPECT_NE(ReadFile(first), once);
  Click("Canvas/EditorView/Home");
  EXPECT_FALSE(editor->IsOpen());
  Click("Canvas/StartView/Editor");
  EXPECT_TRUE(Pieces().empty());
  DragFromPalette("pig", {10, 1});
  Click("Canvas/EditorView/Save");
  EXPECT_TRUE(fs::exists(Data() / "my-levels" / "my-level-2.json"));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, ASavedLevelIsOnMyLevelsAtOnceAndLockedUntilItHasABirdAndAPig) {
  OpenFromStart();
  // Saved half made: a pig, no bird yet.
  DragFromPalette("pig", {12, 1});
  Click("Canvas/EditorView/Save");
  Click("Canvas/EditorView/Home");
  Click("Canvas/StartView/MyLevels");
  Frames(30);
  SceneObject* button = app->GetHost().Find("Canvas/Map3/1001");
  ASSERT_NE(button, nullptr) << "the saved level is on the map without a new start";
  ASSERT_NE(button->GetComponent<Button>(), nullptr);
  EXPECT_FALSE(button->GetComponent<Button>()->Interactable);
  SceneObject* lock = app->GetHost().FindAny("Canvas/Map3/1001/Lock");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(lock->ActiveInHierarchy());
  // A click is refused: nothing to confirm.
  Click("Canvas/Map3/1001");
  EXPECT_EQ(app->GetHost().Find("Canvas/Confirm"), nullptr);

  // With a bird it is open, under the same number.
  Click("Canvas/MapReturn");
  Click("Canvas/StartView/Editor");
  ASSERT_TRUE(editor->IsOpen());
  EXPECT_TRUE(Pieces().empty());
  // OPEN, from a new level: the first of one's own.
  Click("Canvas/EditorView/Open");
  EXPECT_EQ(editor->SavePath(), (Data() / "my-levels" / "my-level-1.json").string());
  ASSERT_EQ(Pieces().size(), 1u);
  Click("Canvas/EditorView/Add1");
  Click("Canvas/EditorView/Save");
  Click("Canvas/EditorView/Home");
  Click("Canvas/StartView/MyLevels");
  Frames(30);
  button = app->GetHost().Find("Canvas/Map3/1001");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->GetComponent<Button>()->Interactable);
  EXPECT_EQ(app->GetHost().Find("Canvas/Map3/1002"), nullptr);
  Click("Canvas/Map3/1001");
  EXPECT_NE(app->GetHost().Find("Canvas/Confirm"), nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, OpenGoesThroughOnesOwnLevelsAndDropsUnsavedEditsOnlyWhenPressedTwice) {
  OpenFromStart();
  Click("Canvas/EditorView/Open");
  EXPECT_TRUE(editor->SavePath().empty()) << "nothing saved yet: nothing to open";
  DragFromPalette("pig", {12, 1});
  Click("Canvas/EditorView/Save");
  Click("Canvas/EditorView/Home");
  Click("Canvas/StartView/Editor");
  DragFromPalette("wood-post", {14, 1});
  DragFromPalette("wood-post", {16, 1});
  Click("Canvas/EditorView/Save");
  const std::string first = (Data() / "my-levels" / "my-level-1.json").string();
  const std::string second = (Data() / "my-levels" / "my-level-2.json").string();
  ASSERT_EQ(editor->SavePath(), second);
  // From the second, the next is the first again.
  Click("Canvas/EditorView/Open");
  EXPECT_EQ(editor->SavePath(), first);
  EXPECT_EQ(Pieces().size(), 1u);
  Click("Canvas/EditorView/Open");
  EXPECT_EQ(editor->SavePath(), second);
  EXPECT_EQ(Pieces().size(), 2u);
  // An edit not saved stays through one press; the second drops it.
  DragFromPalette("stone-block", {20, 1});
  Click("Canvas/EditorView/Open");
  EXPECT_EQ(editor->SavePath(), second);
  EXPECT_EQ(Pieces().size(), 3u);
  Click("Canvas/EditorView/Open");
  EXPECT_EQ(editor->SavePath(), first);
  EXPECT_EQ(Json::parse(ReadFile(second))["children"].size(), 2u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(EditorScreenTest, AGameLevelIsSavedAsANewLevelOfThePlayersNeverIntoContent) {
  const std::string before = ReadFile("content/levels/012.json");
  Start(12);
  ASSERT_TRUE(editor->IsOpen());
  EXPECT_FALSE(Pieces().empty());
  DragFromPalette("pig", {30, 3});
  Click("Canvas/EditorView/Save");
  EXPECT_EQ(ReadFile("content/levels/012.json"), before);
  EXPECT_TRUE(fs::exists(Data() / "my-levels" / "my-level-1.json")) << log.AllErrors();
}

TEST_F(EditorScreenTest, AFileOpensToSaveBackAndABadOneOpensEmptyWithOneErrorLine) {
  // A file saved by the editor, opened again with --edit FILE, saves back to itself.
  const std::string bad = dir.Write("broken.json", "{\"name\": \"x\", \"children\": [");
  Start(0, bad);
  ASSERT_TRUE(editor->IsOpen());
  EXPECT_TRUE(Pieces().empty());
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("broken.json"), std::string::npos) << log.errors[0];
  // The empty level it opened is a new one: it does not overwrite the bad file.
  DragFromPalette("pig", {12, 1});
  Click("Canvas/EditorView/Save");
  EXPECT_EQ(ReadFile(bad), "{\"name\": \"x\", \"children\": [");
  const fs::path mine = Data() / "my-levels" / "my-level-1.json";
  ASSERT_TRUE(fs::exists(mine));

  app.reset();
  log.Clear();
  Start(0, mine.string());
  ASSERT_EQ(Pieces().size(), 1u) << log.AllErrors();
  DragFromPalette("wood-post", {14, 1});
  Click("Canvas/EditorView/Save");
  EXPECT_EQ(editor->SavePath(), mine.string());
  EXPECT_FALSE(fs::exists(Data() / "my-levels" / "my-level-2.json"));
  EXPECT_NE(ReadFile(mine).find("Wood"), std::string::npos);
  // Escape goes back to the start screen.
  In().QueuePauseKey();
  Frames(1);
  EXPECT_FALSE(editor->IsOpen());
  EXPECT_TRUE(app->GetHost().Find("Canvas/StartView") != nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace

namespace {
// TEST plays the level at once as one of the player's; leaving it from the pause panel, or
// the MAP of its result screen, brings the editor back with the level as it was.
TEST_F(EditorScreenTest, TestPlaysTheLevelAndEveryWayOutLeadsBackToTheEditor) {
  OpenFromStart();
  Click("Canvas/EditorView/Test");
  EXPECT_FALSE(editor->Testing()) << "a level with no bird and no pig is not played";
  DragFromPalette("pig", {14, 1});
  Click("Canvas/EditorView/Add2");
  ASSERT_EQ(editor->Document().Birds().size(), 1u);
  const std::vector<Piece> built = Pieces();

  Click("Canvas/EditorView/Test");
  ASSERT_TRUE(editor->Testing()) << log.AllErrors() << [&] { std::string s; for (auto& i : log.infos) s += i + "\n"; return s; }();
  EXPECT_FALSE(editor->IsOpen());
  LevelManager* levels = LevelManager::Instance();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->CurrentLevel(), 1001);
  EXPECT_NE(app->GetHost().Find("Canvas/GameView"), nullptr);
  EXPECT_EQ(app->GetHost().Find("Canvas/EditorView"), nullptr);
  EXPECT_TRUE(fs::exists(Data() / "my-levels" / "my-level-1.json"));
  Frames(30);
  Click("Canvas/GameView/PauseBtn");
  Frames(30);
  Click("Canvas/PauseView/Panel/Leave");
  Frames(2);
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_FALSE(editor->Testing());
  EXPECT_EQ(Pieces(), built);
  EXPECT_EQ(editor->Document().Birds(), (std::vector<EditorDocument::Bird>{EditorDocument::Bird::Sanic}));
  EXPECT_EQ(app->GetHost().Find("Canvas/Map3"), nullptr) << "the map stays closed";

  // Again, to its result: the level is lost, and MAP goes back to the editor.
  // (Once the pause panel has faded out: until then it catches the pointer.)
  Frames(30);
  Click("Canvas/EditorView/Test");
  ASSERT_TRUE(editor->Testing()) << editor->Status.Get()->Value << log.AllErrors();
  Frames(30);
  GameController::Instance()->Lose();
  Frames(30);
  Click("Canvas/GameOver/Lose/Panel/Next");
  Frames(2);
  EXPECT_TRUE(editor->IsOpen());
  EXPECT_EQ(Pieces(), built);
  EXPECT_EQ(app->GetHost().Find("Canvas/GameOver"), nullptr);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace

TEST_F(EditorScreenTest, RopeAndHingeTieTheSelectionToWhatIsClickedNextAndTakeItOffAgain) {
  OpenFromStart();
  DragFromPalette("stone-block", {10, 1});
  DragFromPalette("wood-beam", {14, 1});
  ASSERT_EQ(Pieces().size(), 2u);
  auto select = [&](Vec2 at) {
    In().QueuePointerAtWorld(PointerAction::Down, at);
    Frames(1);
    In().QueuePointerAtWorld(PointerAction::Up, at);
    Frames(1);
  };
  const Vec2 block = Pieces()[0].Position, beam = Pieces()[1].Position;

  // Nothing selected: nothing to tie, and the next click is no tie.
  select({20, 8});
  ASSERT_EQ(editor->Selected(), -1);
  Click("Canvas/EditorView/Rope");
  select(block);
  EXPECT_TRUE(Pieces()[0].Joints.empty());
  EXPECT_TRUE(Pieces()[1].Joints.empty());
  // Pressed twice, it gives up: the click after it only selects.
  select(beam);
  Click("Canvas/EditorView/Rope");
  Click("Canvas/EditorView/Rope");
  select(block);
  EXPECT_TRUE(Pieces()[1].Joints.empty());
  EXPECT_EQ(editor->Selected(), 0);
  // The block hung from the sky: a click in the empty air above it is where the rope holds.
  Click("Canvas/EditorView/Rope");
  select({10, 6});
  ASSERT_EQ(Pieces()[0].Joints.size(), 1u);
  EXPECT_EQ(Pieces()[0].Joints[0].JointKind, PieceJoint::Kind::Rope);
  EXPECT_EQ(Pieces()[0].Joints[0].Other, -1);
  EXPECT_NEAR(Pieces()[0].Joints[0].WorldPoint.y, 6, 0.05f);
  EXPECT_EQ(Pieces()[0].Position, block) << "tying moves nothing";

  // The beam pinned to the block: a click on the block after HINGE.
  select(beam);
  Click("Canvas/EditorView/Hinge");
  select(block);
  ASSERT_EQ(Pieces()[1].Joints.size(), 1u);
  EXPECT_EQ(Pieces()[1].Joints[0].JointKind, PieceJoint::Kind::Hinge);
  EXPECT_EQ(Pieces()[1].Joints[0].Other, 0);
  // On a piece that holds joints, HINGE takes them off.
  select(beam);
  Click("Canvas/EditorView/Hinge");
  EXPECT_TRUE(Pieces()[1].Joints.empty());
  Key(EditKey::Z, ModCtrl);
  EXPECT_EQ(Pieces()[1].Joints.size(), 1u) << "undone like any edit";
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
