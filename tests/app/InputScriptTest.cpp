// The program's input script.
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "tests/common/TestHost.h"

namespace {

TEST(InputScriptTest, BadLinesNameTheirLine) {
  struct Case {
    std::string text;
    const char* expect;
  };
  const Case cases[] = {
      {"{\"frame\":1,\"tap\":true}\nnot json", "s.jsonl:2] not valid JSON"},
      {"{\"frame\":1,\"pull\":[1e999,0]}", "s.jsonl:1] not valid JSON"},
      {"{\"frame\":1,\"pull\":[1e300,0]}", "\"pull\" is a world offset"},
      {"{\"frame\":1,\"pointer\":\"down\",\"x\":-1e39,\"y\":2}", "needs numbers \"x\" and \"y\""},
      {"{\"frame\":1,\"touches\":[{\"id\":333333333333330,\"phase\":\"began\",\"x\":1,\"y\":1}]}", "a whole number \"id\""},
      {"{\"frame\":1,\"touches\":[{\"id\":0.5,\"phase\":\"began\",\"x\":1,\"y\":1}]}", "a whole number \"id\""},
      {"{\"tap\":true}", ":1] each line needs a \"frame\""},
      {"{\"frame\":0,\"tap\":true}", "a whole number from 1"},
      {"{\"frame\":1}", "exactly one action"},
      {"{\"frame\":1,\"tap\":true,\"quit\":true}", "exactly one action"},
      {"{\"frame\":1,\"pointer\":\"press\",\"x\":1,\"y\":2}", "\"pointer\" is \"down\", \"move\" or \"up\""},
      {"{\"frame\":1,\"pointer\":\"down\",\"x\":1}", "needs numbers \"x\" and \"y\""},
      {"{\"frame\":1,\"pull\":[1]}", "\"pull\" is a world offset"},
      {"{\"frame\":1,\"pull\":[3e38,-3e38]}",
       ":1] \"pull\" is a world offset [dx, dy], each within 10000 m either way: found 3e+38"},
      {"{\"frame\":1,\"pull\":[0,-10000.5]}", "either way: found -10000.5"},
      {"{\"frame\":1,\"pointer\":\"down\",\"world\":[20000,0]}",
       "\"world\" must be [x, y], each within 10000 m either way: found 20000"},
      {"{\"frame\":1,\"pointer\":\"move\",\"x\":3e38,\"y\":2}", "\"x\" and \"y\" (pixels, each within 1000000 either way)"},
      {"{\"frame\":1,\"touches\":[{\"id\":0,\"phase\":\"moved\",\"x\":1,\"y\":1,\"dx\":-2e6}]}",
       "may have \"dx\", \"dy\" (pixels, each within 1000000 either way)"},
      {"{\"frame\":1,\"click\":\"\"}", "\"click\" names an interface element"},
      {"{\"frame\":1,\"tap\":false}", "\"tap\" must be true"},
      {"{\"frame\":1,\"touches\":[{\"id\":0,\"phase\":\"wiggle\",\"x\":1,\"y\":1}]}", "\"phase\" is one of"},
      {"{\"frame\":1,\"jump\":true}", "unknown key 'jump'"},
      {"{\"frame\":1,\"key\":\"f1\"}", "\"key\" is one of \"escape\", \"m\""},
      {"{\"frame\":1,\"key\":\"r\",\"mods\":[\"hyper\"]}", "modifier keys are a list of"},
      {"{\"frame\":1,\"key\":\"r\",\"mods\":\"shift\"}", "modifier keys are a list of"},
      {"{\"frame\":1,\"hold\":[\"ctrl\",2]}", "modifier keys are a list of"},
      {"{\"frame\":1,\"tap\":true,\"mods\":[\"ctrl\"]}", "\"mods\" belong to \"key\""},
      {"{\"frame\":1,\"press\":3}", "\"press\" names an interface element"},
      {"{\"frame\":1,\"until\":\"Canvas/A\",\"shown\":1}", "\"shown\" is true or false"},
      {"{\"frame\":1,\"tap\":true,\"shown\":false}", "on \"until\" lines only"},
      {"{\"frame\":1,\"tap\":true,\"text\":\"RANK\"}", "on \"until\" lines"},
      {"{\"frame\":1,\"until\":\"Canvas/A\",\"text\":\"\"}", "\"text\" is 1 to 256 bytes"},
      {"{\"frame\":1,\"until\":\"Canvas/A\",\"text\":7}", "\"text\" is 1 to 256 bytes"},
      {"{\"frame\":1,\"until\":\"Canvas/A\",\"text\":\"" + std::string(257, 'x') + "\"}", "\"text\" is 1 to 256 bytes"},
      {"{\"frame\":1,\"until\":\"Canvas/A\",\"shown\":false,\"text\":\"A\"}", "on \"until\" lines that wait for an element shown"},
      {"{\"frame\":1,\"tap\":true,\"x\":3,\"y\":4}", "positions belong to \"pointer\" lines only"},
      {"{\"frame\":1,\"keydown\":\"escape\"}", "\"keydown\" is for the keys that are held"},
      {"{\"frame\":1,\"keyup\":\"f2\"}", "\"keyup\" is one of"},
      {"{\"frame\":1,\"keyup\":\"tab\",\"mods\":[\"shift\"]}", "\"mods\" belong to \"key\" and \"keydown\" lines only"},
      {"{\"frame\":1,\"pad\":\"plugged\"}", "\"pad\" is \"added\", \"removed\""},
      {"{\"frame\":1,\"pad\":\"down\"}", "a pad's \"down\", \"up\" and \"press\" name a \"button\""},
      {"{\"frame\":1,\"pad\":\"added\",\"button\":\"a\"}", "\"added\" and \"removed\" neither"},
      {"{\"frame\":1,\"pad\":\"press\",\"button\":\"z\"}", "a pad's \"button\" is one of a, b"},
      {"{\"frame\":1,\"pad\":\"axis\",\"axis\":\"leftx\"}", "names an \"axis\" and a \"value\""},
      {"{\"frame\":1,\"pad\":\"axis\",\"axis\":\"leftz\",\"value\":1}", "a pad's \"axis\" is one of leftx"},
      {"{\"frame\":1,\"pad\":\"axis\",\"axis\":\"leftx\",\"value\":\"far\"}", "with a number \"value\""},
      {"{\"frame\":1,\"tap\":true,\"button\":\"a\"}", "belong to \"pad\" lines only"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, "s.jsonl", error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << "\n" << error;
    EXPECT_EQ(error.rfind("INPUT: [s.jsonl:", 0), 0u) << error;
  }
}

TEST(InputScriptTest, PointsAtTheirBoundsAreRead) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(script.Parse("{\"frame\":1,\"pull\":[10000,-10000]}\n"
                           "{\"frame\":2,\"pointer\":\"down\",\"world\":[-10000,10000]}\n"
                           "{\"frame\":3,\"pointer\":\"up\",\"x\":1000000,\"y\":-1000000}\n"
                           "{\"frame\":4,\"touches\":[{\"id\":0,\"phase\":\"moved\",\"x\":-1e6,\"y\":1,\"dx\":1e6}]}\n",
                           "s.jsonl", error))
      << error;
}

class InputScriptRunTest : public HostTest {
 protected:
  InputScriptRunTest() : input(host->AddSystem<Input>()) { Screen::SetSize(1280, 720); }
  // Runs the script for `frames` frames and notes the pointer state of each.
  std::vector<std::string> Run(const std::string& text, int frames, InputScript::Hooks hooks = {}) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text, "s.jsonl", error)) << error;
    std::vector<std::string> states;
    for (int f = 1; f <= frames; ++f) {
      EXPECT_NE(script.Apply(f, input, hooks, error), InputScript::Result::Error) << error;
      host->RunFrame(1.0 / 60);
      Vec2 p = Input::PointerPosition();
      states.push_back(std::string(Input::PointerPressed() ? "pressed " : Input::PointerReleased() ? "released " : Input::PointerHeld() ? "held " : "- ") +
                       std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
    return states;
  }
  Input& input;
};

TEST_F(InputScriptRunTest, ClicksTapsAndPointerLinesActAtTheirFrames) {
  InputScript::Hooks hooks;
  hooks.elementCenter = [](std::string_view path, Vec2& at) {
    if (path != "Canvas/Play") return false;
    at = {100, 50};
    return true;
  };
  auto states = Run(
      "{\"frame\":2,\"click\":\"Canvas/Play\"}\n"
      "\n"
      "{\"frame\":5,\"tap\":true}\n"
      "{\"frame\":8,\"pointer\":\"down\",\"x\":10,\"y\":20}\n"
      "{\"frame\":9,\"pointer\":\"move\",\"x\":30,\"y\":40}\n"
      "{\"frame\":10,\"release\":true}\n",
      10, hooks);
  EXPECT_EQ(states, (std::vector<std::string>{"- 0,0", "pressed 100,50", "released 100,50", "- 100,50",
                                               "pressed 640,360", "released 640,360", "- 640,360", "pressed 10,20",
                                               "held 30,40", "released 30,40"}));
}

// A press goes down on an element and stays down (a drag from a palette button); keys arrive
// in their frame with the modifiers they name; a hold lasts until the next.
TEST_F(InputScriptRunTest, PressesKeysAndHeldModifiers) {
  InputScript::Hooks hooks;
  hooks.elementCenter = [](std::string_view, Vec2& at) {
    at = {200, 650};
    return true;
  };
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("{\"frame\":1,\"press\":\"Canvas/Palette/pig\"}\n"
                           "{\"frame\":2,\"key\":\"z\",\"mods\":[\"ctrl\",\"shift\"]}\n"
                           "{\"frame\":2,\"key\":\"delete\"}\n"
                           "{\"frame\":3,\"hold\":[\"ctrl\"]}\n"
                           "{\"frame\":4,\"key\":\"r\"}\n"
                           "{\"frame\":5,\"hold\":[]}\n",
                           "s.jsonl", error))
      << error;
  struct Seen {
    bool pressed, held;
    bool z, del, r, y;
    uint8_t zMods, held_mods;
  };
  std::vector<Seen> seen;
  for (int f = 1; f <= 5; ++f) {
    ASSERT_EQ(script.Apply(f, input, hooks, error), InputScript::Result::Continue) << error;
    host->RunFrame(1.0 / 60);
    Seen s{Input::PointerPressed(), Input::PointerHeld(), false, false, false, false, 0, Input::ModifiersHeld()};
    s.z = Input::KeyPressed(EditKey::Z, &s.zMods);
    s.del = Input::KeyPressed(EditKey::Delete);
    s.r = Input::KeyPressed(EditKey::R);
    s.y = Input::KeyPressed(EditKey::Y);
    seen.push_back(s);
  }
  EXPECT_TRUE(seen[0].pressed);
  for (const Seen& s : seen) EXPECT_TRUE(s.held);  // never released
  EXPECT_TRUE(seen[1].z && seen[1].del && !seen[1].r && !seen[1].y);
  EXPECT_EQ(seen[1].zMods, ModCtrl | ModShift);
  EXPECT_FALSE(seen[2].z || seen[2].del);  // a key is pressed in one frame only
  EXPECT_EQ(seen[1].held_mods, 0);
  EXPECT_EQ(seen[2].held_mods, ModCtrl);
  EXPECT_TRUE(seen[3].r);
  EXPECT_EQ(seen[3].held_mods, ModCtrl);
  EXPECT_EQ(seen[4].held_mods, 0);
  EXPECT_EQ(Input::PointerPosition(), (Vec2{200, 650}));
}

// Pad lines plug a pad in and out, press its buttons (a "press" lets go on the next frame) and
// move its axes; the keys of play are pressed and let go, or held from "keydown" to "keyup".
TEST_F(InputScriptRunTest, PadLinesAndHeldKeys) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"({"frame":1,"pad":"added"}
{"frame":2,"pad":"press","button":"a"}
{"frame":2,"pad":"axis","axis":"lefty","value":0.5}
{"frame":3,"pad":"down","button":"rightshoulder"}
{"frame":3,"key":"tab","mods":["shift"]}
{"frame":4,"keydown":"left"}
{"frame":5,"pad":"up","button":"rightshoulder"}
{"frame":6,"keyup":"left"}
{"frame":7,"pad":"removed"}
)",
                           "s.jsonl", error))
      << error;
  std::vector<std::string> seen;
  for (int f = 1; f <= 7; ++f) {
    ASSERT_EQ(script.Apply(f, input, {}, error), InputScript::Result::Continue) << error;
    host->RunFrame(1.0 / 60);
    uint8_t mods = 0;
    std::string s = Input::PadConnected() ? "pad" : "-";
    if (Input::PadButtonPressed(PadButton::A)) s += " a-down";
    if (Input::PadButtonReleased(PadButton::A)) s += " a-up";
    if (Input::PadButtonHeld(PadButton::RightShoulder)) s += " rb";
    if (Input::PadAxisValue(PadAxis::LeftY) != 0) s += " y=" + std::to_string(Input::PadAxisValue(PadAxis::LeftY)).substr(0, 3);
    if (Input::KeyPressed(PlayKey::Tab, &mods)) s += mods == ModShift ? " shift-tab" : " tab";
    if (Input::KeyReleased(PlayKey::Tab)) s += " tab-up";
    if (Input::KeyHeld(PlayKey::Left)) s += " left";
    seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"pad", "pad a-down y=0.5", "pad a-up rb y=0.5 shift-tab", "pad rb y=0.5 tab-up left",
                                            "pad y=0.5 left", "pad y=0.5", "-"}));
}

// An "until" line holds itself and every later line back until its element shows: the tap
// after it comes that many frames late, relative to the frames the lines name.
TEST_F(InputScriptRunTest, UntilWaitsForAnElementAndDelaysEveryLaterLine) {
  bool shown = false;
  InputScript::Hooks hooks;
  hooks.elementCenter = [&](std::string_view path, Vec2& at) {
    at = {1, 1};
    return path == "Canvas/Result" && shown;
  };
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("{\"frame\":2,\"until\":\"Canvas/Result\"}\n{\"frame\":3,\"tap\":true}\n", "s.jsonl", error)) << error;
  std::vector<int> taps;
  for (int f = 1; f <= 12; ++f) {
    shown = f >= 6;
    ASSERT_EQ(script.Apply(f, input, hooks, error), InputScript::Result::Continue) << error;
    host->RunFrame(1.0 / 60);
    if (Input::PointerPressed()) taps.push_back(f);
  }
  // Waited at frames 2 to 5 (four frames): the tap of frame 3 comes at 7.
  EXPECT_EQ(taps, (std::vector<int>{7}));
  EXPECT_EQ(script.Delay(), 4u);
  EXPECT_EQ(script.LastFrame(), 7u);

  // And the other way: until the element is gone.
  InputScript gone;
  ASSERT_TRUE(gone.Parse("{\"frame\":1,\"until\":\"Canvas/Result\",\"shown\":false}\n{\"frame\":1,\"tap\":true}\n", "g.jsonl",
                         error))
      << error;
  taps.clear();
  for (int f = 1; f <= 6; ++f) {
    shown = f < 4;
    ASSERT_EQ(gone.Apply(f, input, hooks, error), InputScript::Result::Continue) << error;
    host->RunFrame(1.0 / 60);
    if (Input::PointerPressed()) taps.push_back(f);
  }
  EXPECT_EQ(taps, (std::vector<int>{4}));

  // And until a text there holds some words: shown with other words is not yet.
  std::string value;
  hooks.elementText = [&](std::string_view path, std::string& out) {
    out = value;
    return path == "Canvas/Online" && !value.empty();
  };
  InputScript words;
  ASSERT_TRUE(words.Parse("{\"frame\":1,\"until\":\"Canvas/Online\",\"text\":\"RANK\"}\n{\"frame\":1,\"tap\":true}\n",
                          "w.jsonl", error))
      << error;
  taps.clear();
  for (int f = 1; f <= 6; ++f) {
    value = f < 3 ? "" : f < 5 ? "CHECKING" : "RANK 2";
    ASSERT_EQ(words.Apply(f, input, hooks, error), InputScript::Result::Continue) << error;
    host->RunFrame(1.0 / 60);
    if (Input::PointerPressed()) taps.push_back(f);
  }
  EXPECT_EQ(taps, (std::vector<int>{5}));
}

TEST_F(InputScriptRunTest, ActionsThatCannotBeCarriedOutAreErrors) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("{\"frame\":1,\"click\":\"Canvas/Missing\"}\n{\"frame\":1,\"pull\":[1,0]}", "s.jsonl", error));
  EXPECT_EQ(script.Apply(1, input, {}, error), InputScript::Result::Error);
  EXPECT_NE(error.find("s.jsonl:1] no active interface element at 'Canvas/Missing'"), std::string::npos) << error;
  EXPECT_EQ(script.Apply(1, input, {}, error), InputScript::Result::Error);
  EXPECT_NE(error.find("s.jsonl:2] no bird waits on the slingshot"), std::string::npos) << error;
}
}  // namespace
