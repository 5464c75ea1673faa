// The interface model: layout by anchors, hit tests, clicks bound in content, traced views.
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"
#include "tests/common/TestHost.h"

namespace {
// Records which operations the buttons reached, so a test can tell a click that ran its action
// from one that was swallowed. `episodes` keeps the arguments in call order; `homes` only counts.
class Menu : public Behaviour {
 public:
  static constexpr const char* ClassName = "UITestMenu";
  using Base = Behaviour;
  std::vector<int> episodes;
  int homes = 0;
  void Play(int episode) { episodes.push_back(episode); }
  void ReturnHome() { ++homes; }
  // Destroys the object named by `closes`, as closing a panel made at run time does.
  void Close() { Host::Current().Destroy(Host::Current().Find(closes)); }
  std::string closes;
  // The scenes below bind buttons by these texts, so a method has to be registered here before an
  // OnClick entry can name it. "Fly" is deliberately not among them.
  static void Describe(ClassBuilder<Menu>& c) {
    c.Method("Play", &Menu::Play).Method("ReturnHome", &Menu::ReturnHome).Method("Close", &Menu::Close);
  }
};

class UITest : public HostTest {
 protected:
  // The classes are registered first because a scene names its component types by text. The screen
  // size is set through a static call and one test changes it, so every test starts by putting it
  // back to 1280 by 720.
  UITest() {
    RegisterUIClasses();
    ClassRegistry::Of<Menu>();
    input = &host->AddSystem<Input>();
    ui = &host->AddSystem<UISystem>();
    Screen::SetSize(1280, 720);
  }
  // The scene goes through a real file in the temporary folder, so it takes the same loading path
  // as content. The result is false when loading fails; broken click bindings alone don't make it
  // fail.
  bool Load(const std::string& text) { return host->LoadScene(dir.Write("ui.json", text)); }
  // The press and the release are queued in separate frames, so the interface handles the press
  // before it sees the release. Different points for the two stand for a finger that slides off
  // before letting go.
  void Tap(Vec2 at, Vec2 releaseAt) {
    input->QueuePointer(PointerAction::Down, at);
    Frames(1);
    input->QueuePointer(PointerAction::Up, releaseAt);
    Frames(1);
  }
  void Tap(Vec2 at) { Tap(at, at); }
  // The rectangle is read at the time of the call, so the point fits the current screen size. The
  // path must name an object that has a UIElement, since neither lookup is checked for null.
  Vec2 CenterOf(const char* path) { return host->FindAny(path)->GetComponent<UIElement>()->ScreenRect().Center(); }

  TempDir dir;
  Input* input;
  UISystem* ui;
};

// One working button, one that is not interactable, and one anchored to a corner with a text on
// top of it. Episode2 has a valid binding, so only its Interactable flag can keep it from running.
const char* MenuScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "UITestMenu"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "ReferenceWidth": 1280, "ReferenceHeight": 720}], "children": [
    {"name": "StartView", "components": [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}],
     "children": [
      {"name": "Episode1", "components": [{"type": "Button", "Position": [-200, 0], "Size": [160, 80],
         "OnClick": [{"Target": "Menu", "Method": "Play", "Argument": 1}]}]},
      {"name": "Episode2", "components": [{"type": "Button", "Position": [200, 0], "Size": [160, 80], "Interactable": false,
         "OnClick": [{"Target": "Menu", "Method": "Play", "Argument": 2}]}]},
      {"name": "Home", "components": [{"type": "Button", "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0],
         "Position": [10, 10], "Size": [50, 50], "OnClick": [{"Target": "Menu", "Method": "ReturnHome"}]}],
       "children": [{"name": "Label", "components": [{"type": "Text", "Value": "Home"}]}]}
    ]}
  ]}
]})";

TEST_F(UITest, AnchorsPlaceAndStretchElements) {
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  EXPECT_EQ(host->Find("Canvas/StartView")->GetComponent<UIElement>()->ScreenRect(), (UIRect{0, 0, 1280, 720}));
  // The anchor is the middle of the screen: 640 - 200 puts the centre at x = 440, and half the
  // width of 160 less gives 360. Vertically, 360 - 40 gives 320.
  EXPECT_EQ(host->Find("Canvas/StartView/Episode1")->GetComponent<UIElement>()->ScreenRect(),
            (UIRect{360, 320, 160, 80}));
  EXPECT_EQ(host->Find("Canvas/StartView/Home")->GetComponent<UIElement>()->ScreenRect(), (UIRect{10, 10, 50, 50}));

  // The scale is 360 / 720 = 0.5, applied to offsets and sizes alike: the centre is at 320 - 100 =
  // 220, and half of the 80 wide button less gives 180.
  Screen::SetSize(640, 360);  // half the reference: everything scales with the height
  EXPECT_EQ(host->Find("Canvas/StartView/Episode1")->GetComponent<UIElement>()->ScreenRect(),
            (UIRect{180, 160, 80, 40}));
  // The height is unchanged, so the scale is 1 and the button keeps its size. Only the middle
  // moves, to 720, and 720 - 200 - 80 gives 440.
  Screen::SetSize(1440, 720);  // wider: centred elements stay centred, the view stretches
  EXPECT_EQ(host->Find("Canvas/StartView")->GetComponent<UIElement>()->ScreenRect(), (UIRect{0, 0, 1440, 720}));
  EXPECT_EQ(host->Find("Canvas/StartView/Episode1")->GetComponent<UIElement>()->ScreenRect(),
            (UIRect{440, 320, 160, 80}));
}

// The whole 1280x720 reference fits every window: a button at the layout's right edge stays on
// screen at 4:3, as a phone held upright; 16:9 keeps canvas units as pixels.
TEST_F(UITest, TheReferenceRectangleFitsEveryWindowShape) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Edge", "components": [{"type": "Button", "Position": [580, 0], "Size": [120, 80]}]}]}]})"))
      << log.AllErrors();
  struct Case {
    int width, height;
    float scale;
    UIRect edge;
  };
  const Case cases[] = {
      {1280, 720, 1, {1160, 320, 120, 80}},         // the reference: pixel for pixel
      {960, 720, 0.75f, {870, 330, 90, 60}},        // 4:3: the width decides
      {1680, 720, 1, {1360, 320, 120, 80}},         // 21:9: the height decides, the sides spread
      {720, 1280, 0.5625f, {652.5f, 617.5f, 67.5f, 45}},  // upright
      {2560, 1440, 2, {2320, 640, 240, 160}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    const auto* edge = host->Find("Canvas/Edge")->GetComponent<UIElement>();
    EXPECT_FLOAT_EQ(edge->GetCanvas()->ScaleFactor(), c.scale) << c.width << "x" << c.height;
    EXPECT_EQ(edge->ScreenRect(), c.edge) << c.width << "x" << c.height;
  }
  // A host that knows the screen better sets the scale for every canvas; 0 gives it back.
  ui->SetScaleFactor(1.5f);
  EXPECT_FLOAT_EQ(host->Find("Canvas")->GetComponent<Canvas>()->ScaleFactor(), 1.5f);
  ui->SetScaleFactor(0);
  EXPECT_FLOAT_EQ(host->Find("Canvas")->GetComponent<Canvas>()->ScaleFactor(), 2.0f);
}

// A window's scale fits the reference while that keeps texts readable, and stops shrinking at
// MinPointsPerUnit points a unit: a phone held sideways (844x390 points) at its pixel ratio,
// a small desktop window, a dense screen that fits anyway.
TEST(CanvasWindowScale, FitsUntilTextsWouldBeTooSmall) {
  struct Case {
    float width, height, ratio;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 1, 1},             // the reference
      {1920, 1080, 1, 1.5f},         // a large window: fitting decides
      {2532, 1170, 3, 1.8f},         // a phone sideways at 3x: 390 points high, floored at 0.6 a unit
      {1688, 780, 2, 1.2f},          // the same phone drawn at 2x
      {640, 360, 1, 0.6f},           // a small window: the floor, not half
      {960, 720, 1, 0.75f},          // 4:3 above the floor
      {2560, 1440, 2, 2},            // a dense desktop screen at 1280x720 points: fitting decides
      {1170, 2532, 3, 1.8f},         // upright: fitting alone would be 0.3 points a unit
      {800, 450, 0, 0.625f},         // an unknown ratio counts as 1
  };
  for (const Case& c : cases) {
    const float s = Canvas::WindowScale(c.width, c.height, c.ratio, 1280, 720);
    EXPECT_FLOAT_EQ(s, c.scale) << c.width << "x" << c.height << " at " << c.ratio;
    // The smallest text the game draws, in points.
    EXPECT_GE(20 * s / (c.ratio > 0 ? c.ratio : 1), 12 - 1e-4f) << c.width << "x" << c.height;
  }
}

TEST_F(UITest, ClicksCallTheBoundOperation) {
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  auto* menu = host->Find("Menu")->GetComponent<Menu>();
  Tap(CenterOf("Canvas/StartView/Episode1"));
  Tap(CenterOf("Canvas/StartView/Episode2"));  // not interactable
  Tap(CenterOf("Canvas/StartView/Home"));     // through the label on top of it
  // The press lands on the button but (5, 700) lies outside it, so `episodes` keeps the single
  // entry from the first tap.
  Tap(CenterOf("Canvas/StartView/Episode1"), {5, 700});  // released elsewhere: no click
  EXPECT_EQ(menu->episodes, std::vector<int>{1});
  EXPECT_EQ(menu->homes, 1);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(UITest, AViewThatIsNotInteractablePassesNoClickButStillCatchesThePointer) {
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  auto* menu = host->Find("Menu")->GetComponent<Menu>();
  auto* view = host->Find("Canvas/StartView")->GetComponent<View>();
  view->Interactable = false;
  Tap(CenterOf("Canvas/StartView/Episode1"));
  Tap(CenterOf("Canvas/StartView/Home"));
  EXPECT_TRUE(menu->episodes.empty());
  EXPECT_EQ(menu->homes, 0);
  // The view blocks clicks through its own flag and leaves the flags of its buttons alone, so they
  // don't take on a disabled look while it is blocked.
  EXPECT_TRUE(host->Find("Canvas/StartView/Episode1")->GetComponent<Button>()->Interactable) << "its buttons look as they are";
  input->QueuePointer(PointerAction::Move, CenterOf("Canvas/StartView/Episode1"));
  Frames(1);
  EXPECT_TRUE(Input::IsPointerOverUI());

  input->QueuePointer(PointerAction::Down, CenterOf("Canvas/StartView/Episode1"));
  Frames(1);
  view->Interactable = false;  // between the press and the release
  input->QueuePointer(PointerAction::Up, CenterOf("Canvas/StartView/Episode1"));
  Frames(1);
  EXPECT_TRUE(menu->episodes.empty());

  view->Interactable = true;
  Tap(CenterOf("Canvas/StartView/Episode1"));
  EXPECT_EQ(menu->episodes, std::vector<int>{1});
}

TEST_F(UITest, PointerOverTheInterface) {
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  Frames(1);
  struct Case {
    Vec2 at;
    bool over;
  };
  // The point (640, 600) lies inside StartView, which fills the screen, but on none of its
  // buttons: a view by itself doesn't count as interface under the pointer. (12, 12) is just
  // inside Home, which spans 10 to 60 both ways.
  for (const Case& c : {Case{CenterOf("Canvas/StartView/Episode1"), true}, Case{{640, 600}, false},
                        Case{{12, 12}, true}}) {
    input->QueuePointer(PointerAction::Move, c.at);
    Frames(1);
    EXPECT_EQ(Input::IsPointerOverUI(), c.over) << c.at.x << "," << c.at.y;
  }
  // Hiding the view hides Home with it, so the same point that counted as interface in the loop no
  // longer does.
  host->Find("Canvas/StartView")->SetActive(false);
  input->QueuePointer(PointerAction::Move, {12, 12});
  Frames(1);
  EXPECT_FALSE(Input::IsPointerOverUI()) << "hidden views catch nothing";
}

TEST_F(UITest, HigherCanvasAndLaterSiblingsAreOnTop) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Low", "components": [{"type": "Canvas", "SortingOrder": 0}], "children": [
      {"name": "A", "components": [{"type": "Image", "Size": [400, 400]}]},
      {"name": "B", "components": [{"type": "Image", "Size": [100, 100]}]}]},
    {"name": "High", "components": [{"type": "Canvas", "SortingOrder": 5}], "children": [
      {"name": "C", "components": [{"type": "Image", "Position": [150, 0], "Size": [100, 100]}]}]}
  ]})")) << log.AllErrors();
  // The result of HitTest is dereferenced, so this helper is only for points where something is
  // hit. The empty corner below calls HitTest directly.
  auto at = [&](float x, float y) { return ui->HitTest({x, y})->Owner().Name(); };
  EXPECT_EQ(at(640, 360), "B");
  EXPECT_EQ(at(520, 360), "A");
  // With one unit to a pixel, A spans x from 440 to 840 and C from 740 to 840, so both cover 790.
  // C wins because its canvas has the higher SortingOrder.
  EXPECT_EQ(at(790, 360), "C");
  EXPECT_EQ(ui->HitTest({10, 10}), nullptr);
}

TEST_F(UITest, ViewsAreTracedWhenShownAndHidden) {
  std::vector<std::string> lines;
  // The sink is opened before the scene loads because loading already reports the view as shown.
  // Exactly two lines are expected, so the canvas and the buttons must not add lines of their own.
  Trace::OpenSink([&lines](std::string_view l) { lines.emplace_back(l); });
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  host->Find("Canvas/StartView")->SetActive(false);
  Trace::Close();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("type":"active","path":"Canvas/StartView","active":true)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(R"("path":"Canvas/StartView","active":false)"), std::string::npos) << lines[1];
}

// The button's first action destroys the button that is still working through its list. The click
// has to notice this and stop before the second action, so ReturnHome never runs.
TEST_F(UITest, AClickThatDestroysItsButtonStopsThere) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Menu", "components": [{"type": "UITestMenu"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Advert", "components": [{"type": "Button", "OnClick": [
        {"Target": "Menu", "Method": "Close"}, {"Target": "Menu", "Method": "ReturnHome"}]}]}]}
  ]})")) << log.AllErrors();
  auto* menu = host->Find("Menu")->GetComponent<Menu>();
  menu->closes = "Canvas/Advert";
  // Click() is called directly and no frame runs afterwards, so the button must already be out of
  // reach of Find when it returns.
  host->Find("Canvas/Advert")->GetComponent<Button>()->Click();
  EXPECT_EQ(host->Find("Canvas/Advert"), nullptr);
  EXPECT_EQ(menu->homes, 0) << "the actions went with the button";
}

TEST_F(UITest, BrokenBindingsAreErrorLinesWhenTheSceneLoads) {
  // The map is hidden: its button is checked all the same, long before it could be clicked.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Menu", "components": [{"type": "UITestMenu"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "NoArg", "components": [{"type": "Button", "OnClick": [{"Target": "Menu", "Method": "Play"}]}]},
      {"name": "Map", "active": false, "children": [
        {"name": "NoMethod", "components": [{"type": "Button", "OnClick": [{"Target": "Menu", "Method": "Fly"}]}]}]},
      {"name": "Fine", "components": [{"type": "Button", "OnClick": [{"Target": "Menu", "Method": "ReturnHome"}]}]}]}
  ]})"));
  // The errors come in scene order: NoArg first, then NoMethod. Fine is bound correctly and adds
  // none.
  ASSERT_EQ(log.errors.size(), 2u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("[Canvas/NoArg] click: UITestMenu.Play takes integer and the binding gives none"),
            std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[1].find("[Canvas/Map/NoMethod] click: no component on 'Menu' has a method 'Fly'"),
            std::string::npos) << log.errors[1];

  // Said once: clicking them later runs nothing and repeats nothing.
  host->Find("Canvas/NoArg")->GetComponent<Button>()->Click();
  // This button sits under the inactive Map, where a tap could not reach it, so it is clicked
  // directly.
  host->FindAny("Canvas/Map/NoMethod")->GetComponent<Button>()->Click();
  host->Find("Canvas/Fine")->GetComponent<Button>()->Click();
  EXPECT_EQ(log.errors.size(), 2u) << log.AllErrors();
  EXPECT_TRUE(host->Find("Menu")->GetComponent<Menu>()->episodes.empty());
  EXPECT_EQ(host->Find("Menu")->GetComponent<Menu>()->homes, 1);
}

// The scene loads with a correct binding, so the check at load time has nothing to report. The
// name is changed afterwards, which leaves the click itself to find that no such method exists and
// log it once.
TEST_F(UITest, ABindingMadeBrokenAtRunTimeIsAnErrorWhenClicked) {
  ASSERT_TRUE(Load(MenuScene)) << log.AllErrors();
  auto* home = host->Find("Canvas/StartView/Home")->GetComponent<Button>();
  home->OnClick[0].Method = "Fly";
  home->Click();
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("[Canvas/StartView/Home] click: no component on 'Menu' has a method 'Fly'"),
            std::string::npos);
}
}  // namespace
