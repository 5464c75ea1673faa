// Moving among buttons with the keys and the pad: the focus order for layouts of buttons, the
// steps along it, then the focus running on a scene (what it skips, choosing on release, the
// pointer and play taking over, a screen given back its button).
#include "platform/ui/UIFocus.h"

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"
#include "tests/common/TestHost.h"

namespace {
// Rectangles by centre and size, as layouts are thought of.
UIRect At(float cx, float cy, float w = 100, float h = 60) { return {cx - w / 2, cy - h / 2, w, h}; }

// The start screen's shape: a small button in the top right corner, three big ones in a row,
// two smaller ones under them.
const std::vector<UIRect> StartLayout = {At(640, 480, 260, 80), At(1210, 55, 80, 80),  At(970, 480, 260, 80),
                                         At(310, 480, 260, 80), At(770, 610, 210, 60), At(510, 610, 210, 60)};

TEST(UIFocusOrderTest, ButtonsAreOrderedByRowsFromTheTopThenFromTheLeft) {
  struct Case {
    const char* layout;
    std::vector<UIRect> rects;
    std::vector<int> order;
  } cases[] = {
      {"nothing", {}, {}},
      {"one row given from the right", {At(500, 100), At(300, 100), At(100, 100)}, {2, 1, 0}},
      {"a column given from the bottom", {At(100, 500), At(100, 300), At(100, 100)}, {2, 1, 0}},
      {"a grid given shuffled",
       {At(300, 300), At(100, 100), At(300, 100), At(100, 300), At(200, 200), At(200, 100)},
       {1, 5, 2, 4, 3, 0}},
      {"a row a little uneven stays a row", {At(300, 110), At(100, 100), At(200, 88)}, {1, 2, 0}},
      {"a centre just past the first one's height starts a row", {At(100, 100, 100, 60), At(50, 131, 100, 60)}, {0, 1}},
      {"the start screen", StartLayout, {1, 3, 0, 2, 5, 4}},
      {"a level map: five by two, with a home button above", {At(320, 180), At(480, 180), At(640, 180), At(800, 180),
                                                             At(960, 180), At(320, 290), At(480, 290), At(640, 290),
                                                             At(800, 290), At(960, 290), At(90, 50)},
       {10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int> order = {42};  // whatever was there goes
    UIFocus::Order(c.rects, order);
    EXPECT_EQ(order, c.order) << c.layout;
  }
}

TEST(UIFocusOrderTest, StepsGoAlongTheOrderAndUpAndDownToTheNearestOfTheNextRow) {
  std::vector<int> order;
  UIFocus::Order(StartLayout, order);
  std::vector<UIRect> ordered;
  for (int i : order) ordered.push_back(StartLayout[static_cast<size_t>(i)]);
  // In order: 0 mute; 1 episode 1, 2 episode 2, 3 my levels; 4 how to, 5 editor.
  using S = UIFocus::Step;
  struct Case {
    int at;
    S step;
    int to;
    const char* what;
  } cases[] = {
      {1, S::Next, 2, "next along the row"},
      {3, S::Next, 4, "next from a row's end: the next row's start"},
      {5, S::Next, 0, "next from the last: the first"},
      {0, S::Previous, 5, "previous from the first: the last"},
      {1, S::Down, 4, "down: the nearest across in the row below"},
      {3, S::Down, 5, "down from the right: the right of the row below"},
      {0, S::Down, 3, "down from the corner: the nearest of the big row"},
      {5, S::Down, 0, "down from the bottom row: round to the top"},
      {4, S::Up, 2, "up: the nearest above"},
      {0, S::Up, 5, "up from the top row: round to the bottom, nearest across"},
      {-1, S::Next, 0, "nothing focused, forward: the first"},
      {-1, S::Down, 0, "nothing focused, down: the first"},
      {-1, S::Previous, 5, "nothing focused, back: the last"},
      {-1, S::Up, 5, "nothing focused, up: the last"},
  };
  for (const Case& c : cases) EXPECT_EQ(UIFocus::Move(ordered, c.at, c.step), c.to) << c.what;
  EXPECT_EQ(UIFocus::Move({}, -1, S::Next), -1) << "no buttons: nothing";
  EXPECT_EQ(UIFocus::Move({At(1, 1)}, 0, S::Down), 0) << "one button: it stays";
}

class FocusMenu : public Behaviour {
 public:
  static constexpr const char* ClassName = "UIFocusTestMenu";
  using Base = Behaviour;
  std::vector<std::string> chosen;
  void Choose(std::string what) { chosen.push_back(std::move(what)); }
  static void Describe(ClassBuilder<FocusMenu>& c) { c.Method("Choose", &FocusMenu::Choose); }
};

// A slider above; left, middle and right buttons in a row, the right one locked (it says no),
// and one below that takes no click at all; a panel (hidden at first) dims the whole screen under its one
// button, as the game's panels do.
const char* FocusScene = R"({"objects": [
  {"name": "Menu", "components": [{"type": "UIFocusTestMenu"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "components": [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]}], "children": [
      {"name": "Left", "components": [{"type": "Button", "Position": [-300, 0], "Size": [160, 80],
        "OnClick": [{"Target": "Menu", "Method": "Choose", "Argument": "left"}]}]},
      {"name": "Middle", "components": [{"type": "Button", "Position": [0, 0], "Size": [160, 80],
        "OnClick": [{"Target": "Menu", "Method": "Choose", "Argument": "middle"}]}]},
      {"name": "Right", "components": [{"type": "Button", "Position": [300, 0], "Size": [160, 80], "Interactable": false,
        "OnClick": [{"Target": "Menu", "Method": "Choose", "Argument": "right"}],
        "OnRefusedClick": [{"Target": "Menu", "Method": "Choose", "Argument": "locked"}]}]},
      {"name": "Off", "components": [{"type": "Button", "Position": [0, 200], "Size": [160, 80], "Interactable": false,
        "OnClick": [{"Target": "Menu", "Method": "Choose", "Argument": "off"}]}]},
      {"name": "Volume", "components": [{"type": "Slider", "Position": [0, -200], "Size": [400, 40], "Value": 0.5}]}]},
    {"name": "Panel", "active": false, "components": [{"type": "View", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0]},
      {"type": "Image", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [0, 0], "Color": [0, 0, 0, 0.5]}], "children": [
      {"name": "Ok", "components": [{"type": "Button", "Position": [0, 100], "Size": [160, 60],
        "OnClick": [{"Target": "Menu", "Method": "Choose", "Argument": "ok"}]}]}]}
  ]}
]})";

class UIFocusTest : public HostTest {
 protected:
  UIFocusTest() {
    RegisterUIClasses();
    ClassRegistry::Of<FocusMenu>();
    input = &host->AddSystem<Input>();
    host->AddSystem<UISystem>();
    focus = &host->AddSystem<UIFocus>();
    Screen::SetSize(1280, 720);
    EXPECT_TRUE(host->LoadScene(dir.Write("focus.json", FocusScene))) << log.AllErrors();
    menu = host->Find("Menu")->GetComponent<FocusMenu>();
  }
  // Pressed in one frame, let go in the next.
  void Key(PlayKey key, uint8_t mods = 0) {
    input->QueueKey(key, true, mods);
    Frames(1);
    input->QueueKey(key, false, 0);
    Frames(1);
  }
  std::string Focused() const {
    const UIElement* b = focus->Focused();
    return b ? b->Owner().Name() : "";
  }

  TempDir dir;
  Input* input;
  UIFocus* focus;
  FocusMenu* menu;
};

TEST_F(UIFocusTest, TheKeysMoveAmongTheButtonsThatTakeAClickAndChooseOnRelease) {
  EXPECT_EQ(Focused(), "") << "no ring before a key is used";
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Volume") << "the top row first";
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Left");
  Key(PlayKey::Right);
  EXPECT_EQ(Focused(), "Middle");
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Right") << "a locked button takes the focus: it says no";
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Volume") << "the button that takes no click at all is skipped";
  Key(PlayKey::Tab, ModShift);
  EXPECT_EQ(Focused(), "Right");

  input->QueueKey(PlayKey::Enter, true, 0);
  Frames(1);
  EXPECT_TRUE(menu->chosen.empty()) << "a press does not choose yet";
  input->QueueKey(PlayKey::Enter, false, 0);
  Frames(1);
  EXPECT_EQ(menu->chosen, std::vector<std::string>{"locked"});
  EXPECT_TRUE(UIFocus::ChoseThisFrame());
  Frames(1);
  EXPECT_FALSE(UIFocus::ChoseThisFrame());

  input->QueuePadAdded();
  input->QueuePadButton(PadButton::DpadLeft, true);
  Frames(1);
  input->QueuePadButton(PadButton::DpadLeft, false);
  input->QueuePadButton(PadButton::A, true);
  Frames(1);
  input->QueuePadButton(PadButton::A, false);
  Frames(1);
  EXPECT_EQ(menu->chosen, (std::vector<std::string>{"locked", "middle"}));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

// Left and Right move a focused slider's value, kept at once as a drag's end is; Up, Down and
// Tab still move the focus.
TEST_F(UIFocusTest, LeftAndRightMoveAFocusedSlidersValue) {
  auto* volume = host->Find("Canvas/View/Volume")->GetComponent<Slider>();
  Key(PlayKey::Tab);
  ASSERT_EQ(Focused(), "Volume");
  bool kept = false;
  input->QueueKey(PlayKey::Right, true, 0);
  Frames(1);
  kept = volume->Released();
  EXPECT_NEAR(volume->Value, 0.6f, 1e-6f);
  EXPECT_TRUE(kept);
  input->QueueKey(PlayKey::Right, false, 0);
  Frames(1);
  EXPECT_FALSE(volume->Released()) << "once a step";
  for (int i = 0; i < 7; ++i) Key(PlayKey::Left);
  EXPECT_EQ(volume->Value, 0) << "held at its end";
  EXPECT_EQ(Focused(), "Volume");
  Key(PlayKey::Down);
  EXPECT_EQ(Focused(), "Middle") << "the nearest across in the row below";
}

TEST_F(UIFocusTest, APanelOverTheButtonsTakesTheFocusAndGivesItBackWhenItCloses) {
  Key(PlayKey::Tab);
  Key(PlayKey::Down);
  ASSERT_EQ(Focused(), "Middle");
  host->FindAny("Canvas/Panel")->SetActive(true);
  Frames(1);
  EXPECT_EQ(Focused(), "Ok") << "the panel covers the focused one: its own button is focused";
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Ok") << "the covered buttons are not this screen's";
  host->FindAny("Canvas/Panel")->SetActive(false);
  Frames(1);
  EXPECT_EQ(Focused(), "Middle");
}

TEST_F(UIFocusTest, ThePointerHidesTheRingAndPlayTakesTheKeys) {
  Key(PlayKey::Tab);
  Key(PlayKey::Tab);
  ASSERT_EQ(Focused(), "Left");
  input->QueuePointer(PointerAction::Down, {5, 5});
  input->QueuePointer(PointerAction::Up, {5, 5});
  Frames(1);
  EXPECT_EQ(Focused(), "");
  Key(PlayKey::Enter);
  EXPECT_EQ(Focused(), "Left") << "a key brings the ring back where it was";
  EXPECT_TRUE(menu->chosen.empty()) << "and does nothing more";
  Key(PlayKey::Right);
  EXPECT_EQ(Focused(), "Middle");

  focus->SetSuspended(true);
  Key(PlayKey::Right);
  Key(PlayKey::Space);
  EXPECT_EQ(Focused(), "");
  focus->SetSuspended(false);
  Key(PlayKey::Tab);
  EXPECT_EQ(Focused(), "Middle") << "back where it was before play took the keys";
  EXPECT_TRUE(menu->chosen.empty()) << "suspended, Space chose nothing";
}
}  // namespace
