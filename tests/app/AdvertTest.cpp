// The interstitial advert in the game scene, as a player meets it: a level end asks for one a
// second later, and the advertising service decides, as a real one does. Offline it has no
// fill; online its frequency cap holds a run's first level ends and spaces the rest out;
// Escape closes it once its close button shows (and only it); an editor's TEST asks for none.
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/editor/LevelEditor.h"
#include "game/flow/GameController.h"
#include "game/meme/MlgMasterRace.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/HouseAdvert.h"
#include "platform/ui/UIElement.h"
#include "tests/common/TestHost.h"

namespace {
namespace fs = std::filesystem;
constexpr int Fps = 60;
// Online (a services configuration), with the cap off, as the tests that walk to the advert
// run: every level end may show one.
const char* const Uncapped = R"({"ads": {"frequencyCap": false}})";

class AdvertTest : public ::testing::Test {
 protected:
  AdvertTest() : _was(fs::current_path()) {
    fs::current_path(SLINGSHOT_SOURCE_DIR);
    Trace::OpenSink([this](std::string_view line) { trace.emplace_back(line); });
  }
  ~AdvertTest() override {
    app.reset();
    Trace::Close();
    MlgMasterRace::MlgEnabled = false;
    RemoteConfigStatus::Set(RemoteRequestStatus::None);
    fs::current_path(_was);
  }
  // The game scene; `config` the services configuration's text (empty: none, offline);
  // `level` 0: the start screen.
  void Start(const std::string& config, int level) {
    AppOptions o;
    o.headless = true;
    o.scene = "content/scenes/game.json";
    o.dataDir = (dir.Path() / "data").string();
    if (!config.empty()) o.config = dir.Write("services.json", config);
    o.level = level;
    app = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app->Start(error)) << error;
    Frames(2);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app->StepFrame());
  }
  double Now() { return app->GetHost().GetClock().RealTime(); }
  bool Showing() const { return AdsSdk::Instance() && AdsSdk::Instance()->IsShowing(); }
  bool Shown(const std::string& path) {
    SceneObject* o = app->GetHost().Find(path);
    return o && o->ActiveInHierarchy();
  }
  void Click(const std::string& path) {
    SceneObject* o = app->GetHost().Find(path);
    const UIElement* e = o ? o->GetComponent<UIElement>() : nullptr;
    ASSERT_NE(e, nullptr) << path;
    const Vec2 at = e->ScreenRect().Center();
    Input::Find()->QueuePointer(PointerAction::Down, at);
    Frames(1);
    Input::Find()->QueuePointer(PointerAction::Up, at);
    Frames(1);
  }
  // The level is lost at once; true when an advert came up in the 2 s after.
  bool LevelEnd() {
    GameController::Instance()->Lose();
    for (int i = 0; i < 2 * Fps; ++i) {
      Frames(1);
      if (Showing()) return true;
    }
    return false;
  }
  size_t Traced(std::string_view has) const {
    size_t n = 0;
    for (const auto& l : trace) n += l.find(has) != std::string::npos;
    return n;
  }

  TempDir dir;
  LogCapture log;
  std::vector<std::string> trace;
  std::unique_ptr<GameApp> app;

 private:
  fs::path _was;
};

// Level ends at these seconds of a run (each lost, then retried), with or without the
// services, and whether each brought an advert.
struct Sequence {
  const char* name;
  std::string config;
  std::vector<double> endsAt;
  std::vector<bool> advert;
};

TEST_F(AdvertTest, ALevelEndBringsAnAdvertOnlyWhenTheServiceIsOnlineAndItsCapAllows) {
  const std::vector<Sequence> cases = {
      {"offline: no fill, ever", "", {10, 20, 30, 40, 50, 150}, {false, false, false, false, false, false}},
      // The shipped cap: none in the first three, then one in two level ends and 90 s apart.
      {"online, the default cap",
       R"({"ads": {}})",
       {10, 20, 30, 40, 50, 60, 140, 150, 250},
       {false, false, false, true, false, false, true, false, true}},
      {"online, the cap off", Uncapped, {10, 20, 30, 40}, {true, true, true, true}},
  };
  for (const Sequence& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.config, 1);
    std::vector<bool> seen;
    for (double at : c.endsAt) {
      while (Now() < at) Frames(1);
      if (Shown("Canvas/GameOver")) Click("Canvas/GameOver/Lose/Panel/Retry");
      Frames(30);
      seen.push_back(LevelEnd());
      Frames(5 * Fps);  // headless, an advert closes itself after 3 s
    }
    EXPECT_EQ(seen, c.advert);
    app.reset();
  }
}

// Escape before the close button shows does nothing, neither to the advert nor to the game
// under it; once the button is there it closes the advert, and only the advert.
TEST_F(AdvertTest, EscapeClosesTheAdvertOnceItsCloseButtonShowsAndLeavesTheGameAlone) {
  Start(Uncapped, 1);
  ASSERT_TRUE(LevelEnd());
  // Headless it would close itself after 3 s; every key below comes before that.
  const double shownAt = Now();
  SceneObject* close = app->GetHost().FindAny("HouseAdvert/Panel/Card/Close");
  ASSERT_NE(close, nullptr);
  for (double after : {0.5, 1.5}) {
    SCOPED_TRACE(after);
    while (Now() - shownAt < after) Frames(1);
    EXPECT_FALSE(close->ActiveInHierarchy());
    Input::Find()->QueuePauseKey();
    Frames(2);
    EXPECT_TRUE(Showing()) << "closed before its close button showed";
  }
  while (!close->ActiveInHierarchy()) Frames(1);
  Input::Find()->QueuePauseKey();
  Frames(2);
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(Shown("Canvas/GameOver/Lose")) << "the key also went to the screen under the advert";
  EXPECT_FALSE(Shown("Canvas/Map1"));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

// A level tried from the editor ends without asking for an advert, won or lost.
TEST_F(AdvertTest, AnEditorTestAsksForNoAdvert) {
  Start(Uncapped, 0);
  Click("Canvas/StartView/Editor");
  LevelEditor* editor = LevelEditor::Instance();
  ASSERT_TRUE(editor && editor->IsOpen());
  Input::Find()->QueuePointer(PointerAction::Down, app->GetHost()
                                                       .Find("Canvas/EditorView/PaletteStrip/Palette/pig")
                                                       ->GetComponent<UIElement>()
                                                       ->ScreenRect()
                                                       .Center());
  Frames(1);
  Input::Find()->QueuePointerAtWorld(PointerAction::Move, {14, 1});
  Frames(1);
  Input::Find()->QueuePointerAtWorld(PointerAction::Up, {14, 1});
  Frames(1);
  Click("Canvas/EditorView/Add2");
  Click("Canvas/EditorView/Test");
  ASSERT_TRUE(editor->Testing()) << log.AllErrors();
  Frames(30);
  EXPECT_FALSE(LevelEnd());
  EXPECT_EQ(Traced(R"("call":"ShowInterstitial")"), 0u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
