// The game's screens laid out at the three window shapes a player meets (16:9, 4:3, 21:9),
// through the real program on the game's scene: what it lays out (--layout) and, where only
// the picture can tell, its screenshot.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/net/ImageDecoder.h"
#include "tests/app/ProgramTest.h"
#include "tools/services/ServicesServer.h"

namespace {
const std::string GameScene = "content/scenes/game.json";

struct Shape {
  int width, height;
  std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const Shape Shapes[] = {{1280, 720}, {960, 720}, {1680, 720}};

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  bool Inside(const Box& o, float slack = 0.5f) const {
    return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack && y + h <= o.y + o.h + slack;
  }
  bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  // The part from `fx0` to `fx1` of the width and `fy0` to `fy1` of the height.
  Box Part(float fx0, float fy0, float fx1, float fy1) const { return {x + w * fx0, y + h * fy0, w * (fx1 - fx0), h * (fy1 - fy0)}; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) { return os << "[" << b.x << "," << b.y << "," << b.w << "," << b.h << "]"; }

Box ToBox(const nlohmann::json& r) { return {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}; }

// The panel picture's band (ui_panel, 512 x 384: rows 30 to 72) and its inner rim (columns
// 32 to 480), where a panel's title and a card's texts belong.
Box Band(const Box& panel) { return panel.Part(32 / 512.0f, 30 / 384.0f, 480 / 512.0f, 72 / 384.0f); }
Box InsideRim(const Box& card) { return card.Part(32 / 512.0f, 30 / 384.0f, 480 / 512.0f, 354 / 384.0f); }

// One screen as the program left it at the end of a run.
struct Screen {
  Shape shape;
  std::vector<nlohmann::json> elements;
  TexturePixels picture;
  std::string log;

  const nlohmann::json* Find(const std::string& path, const std::string& kind) const {
    for (const auto& e : elements)
      if (e["path"] == path && e["kind"] == kind) return &e;
    return nullptr;
  }
  Box Rect(const std::string& path, const std::string& kind, const char* key = "rect") const {
    const nlohmann::json* e = Find(path, kind);
    return e && e->contains(key) ? ToBox((*e)[key]) : Box{};
  }
  Box Whole() const { return {0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)}; }
  // Relative luminance of a pixel, 0 to 1.
  float Light(int x, int y) const {
    const uint8_t* p = &picture.Rgba[(static_cast<size_t>(y) * picture.Width + x) * 4];
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
  }
};

// Level 1 won with one throw; the win screen comes when the camera is back (its frame
// depends on the window's shape), the advert a second after it for three seconds.
const std::string WinLevelOne =
    "{\"frame\":30,\"tap\":true}\n{\"frame\":170,\"pull\":[-4.001,-1.072]}\n{\"frame\":176,\"release\":true}\n"
    "{\"frame\":180,\"until\":\"Canvas/GameOver/Win\"}\n";
// Then this many frames later the run ends.
std::string Quit(int frame) { return "{\"frame\":" + std::to_string(frame) + ",\"quit\":true}\n"; }
const std::string OnTheWinScreen = WinLevelOne + Quit(200);
const std::string OnTheAdvert = WinLevelOne + "{\"frame\":181,\"until\":\"HouseAdvert/Panel\"}\n" + Quit(190);

class LayoutTest : public ProgramTest {
 protected:
  Screen Show(const Shape& shape, const std::string& name, const std::string& script, int frames,
              std::vector<std::string> more = {}) {
    const std::string tag = name + "-" + shape.Name();
    std::vector<std::string> args = {"--headless", "--scene", GameScene, "--data-dir", In(tag + "-data"), "--window",
                                     shape.Name(), "--frames", std::to_string(frames), "--layout", In(tag + ".jsonl"),
                                     "--screenshot", In(tag + ".png")};
    if (!script.empty()) {
      args.push_back("--input");
      args.push_back(dir.Write(tag + "-input.jsonl", script));
    }
    args.insert(args.end(), more.begin(), more.end());
    Screen s;
    s.shape = shape;
    EXPECT_EQ(Run(args, tag), 0) << Log(tag);
    s.log = Log(tag);
    const std::string lines = ReadAll(In(tag + ".jsonl"));
    size_t start = 0;
    while (start < lines.size()) {
      const size_t end = lines.find('\n', start);
      s.elements.push_back(nlohmann::json::parse(lines.substr(start, end - start)));
      start = end == std::string::npos ? lines.size() : end + 1;
    }
    std::string error;
    EXPECT_TRUE(ImageDecoder::Decode(ReadAll(In(tag + ".png")), 4096, s.picture, error)) << error;
    return s;
  }
};

TEST_F(LayoutTest, PanelTitlesAndCardTextsStayInsideTheirBands) {
  struct Case {
    const char* screen;
    std::string script;
    int frames;
    const char* card;  // an Image: the panel or card the text is in
    const char* text;
    bool band;  // in the card's band, or only inside its rim
  };
  const Case cases[] = {
      {"win", OnTheWinScreen, 3000, "Canvas/GameOver/Win/Panel", "Canvas/GameOver/Win/Panel/Text", true},
      {"pause", "{\"frame\":20,\"click\":\"Canvas/GameView/PauseBtn\"}\n", 80, "Canvas/PauseView/Panel",
       "Canvas/PauseView/Panel/Title", true},
      {"advert", OnTheAdvert, 3000, "HouseAdvert/Panel/Card", "HouseAdvert/Panel/Card/Countdown", true},
      {"advert", OnTheAdvert, 3000, "HouseAdvert/Panel/Card", "HouseAdvert/Panel/Card/Tag", true},
  };
  for (const Shape& shape : Shapes) {
    for (const Case& c : cases) {
      // The advert's cap off, so that the first level's end shows one.
      const Screen s = Show(shape, c.screen, c.script, c.frames,
                            {"--level", "1", "--config", std::string(SLINGSHOT_SOURCE_DIR) + "/tests/common/adverts.json"});
      const Box card = s.Rect(c.card, "Image");
      const Box text = s.Rect(c.text, "Text", "text");
      ASSERT_GT(text.w, 0) << c.text << " is not on screen at " << shape.Name();
      const Box room = c.band ? Band(card) : InsideRim(card);
      EXPECT_TRUE(text.Inside(room)) << c.text << " drawn at " << text << " leaves " << room << " at " << shape.Name();
    }
  }
}

// The banner promotes a game whose name is longer than its card: the name is cut short on the
// card, clear of its rim, and the card leaves the start screen's buttons free.
TEST_F(LayoutTest, TheBannersNameStaysOnItsCardAndTheCardOffTheButtons) {
  ServicesServer server;
  ASSERT_TRUE(server.Start());
  server.SetBanner({{"name", "Pocket Castles: The Kingdom Under The Mountain"},
                    {"iconUrl", server.BaseUrl() + "/icon.png"},
                    {"packageId", "org.slingshot.pocketcastles"}});
  const std::string config = dir.Write("services.json", "{\"remoteConfigUrl\":\"" + server.BaseUrl() + "/remote\"}");
  for (const Shape& shape : Shapes) {
    // The banner shows once its icon has come, in real time.
    const Screen s = Show(shape, "banner", "{\"frame\":3,\"until\":\"Canvas/StartView/Banner\"}\n{\"frame\":6,\"quit\":true}\n",
                          3000, {"--config", config});
    const Box card = s.Rect("Canvas/StartView/Banner", "Image");
    const Box name = s.Rect("Canvas/StartView/Banner/Name", "Text", "text");
    ASSERT_GT(name.w, 0) << "no banner at " << shape.Name() << "\n" << s.log;
    EXPECT_TRUE(name.Inside(InsideRim(card))) << "the name " << name << " runs past the card's rim " << InsideRim(card) << " at "
                                              << shape.Name();
    EXPECT_EQ(s.Find("Canvas/StartView/Banner/Name", "Text")->at("value").get<std::string>().substr(0, 6), "POCKET");
    for (const char* button : {"Episode1", "Episode2", "MyLevels", "Tutorial", "Editor", "Mute"}) {
      const Box b = s.Rect(std::string("Canvas/StartView/") + button, "Button");
      EXPECT_FALSE(card.Overlaps(b)) << "the banner " << card << " covers " << button << " " << b << " at " << shape.Name();
    }
  }
}

// Every button of these screens is whole on screen at each shape.
TEST_F(LayoutTest, EveryButtonIsOnScreenAtEveryShape) {
  struct Case {
    const char* screen;
    std::string script;
    int frames;
    std::vector<std::string> more;
  };
  const Case cases[] = {
      {"start", "", 5, {}},
      {"map", "{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n", 30, {}},
      {"editor", "{\"frame\":3,\"click\":\"Canvas/StartView/Editor\"}\n", 30, {}},
      {"pause", "{\"frame\":20,\"click\":\"Canvas/GameView/PauseBtn\"}\n", 80, {"--level", "1"}},
      {"win", OnTheWinScreen, 3000, {"--level", "1"}},
  };
  for (const Shape& shape : Shapes) {
    for (const Case& c : cases) {
      const Screen s = Show(shape, c.screen, c.script, c.frames, c.more);
      int buttons = 0;
      for (const auto& e : s.elements) {
        if (e["kind"] != "Button") continue;
        ++buttons;
        EXPECT_TRUE(ToBox(e["rect"]).Inside(s.Whole())) << e["path"] << " " << ToBox(e["rect"]) << " is off the "
                                                        << c.screen << " screen at " << shape.Name();
      }
      EXPECT_GT(buttons, 0) << c.screen;
    }
  }
}

// Paused, the level's hint is gone: it would stand over the dimming and the panel.
TEST_F(LayoutTest, TheFirstThrowHintLeavesThePausePanelAlone) {
  for (const Shape& shape : Shapes) {
    const Screen playing = Show(shape, "hint", "", 20, {"--level", "1"});
    ASSERT_NE(playing.Find("Canvas/GameView/Hint/Tap", "Text"), nullptr) << "the hint shows before the pause";
    const Screen paused = Show(shape, "paused", "{\"frame\":20,\"click\":\"Canvas/GameView/PauseBtn\"}\n", 80, {"--level", "1"});
    EXPECT_EQ(paused.Find("Canvas/GameView/Hint/Tap", "Text"), nullptr) << "the hint stays over the pause at " << shape.Name();
  }
}

// A map's title reads on whatever part of the sky is behind it: around its letters the screen
// is dark, never a white cloud or the light sky.
TEST_F(LayoutTest, MapTitlesStandOnADarkGround) {
  struct Case {
    const char* button;
    const char* title;
  };
  const Case cases[] = {{"MyLevels", "Canvas/Map3/Title"}, {"Episode1", "Canvas/Map1/Title"}};
  for (const Shape& shape : Shapes) {
    for (const Case& c : cases) {
      const Screen s = Show(shape, c.button, std::string("{\"frame\":3,\"click\":\"Canvas/StartView/") + c.button + "\"}\n", 30);
      const Box rect = s.Rect(c.title, "Text");
      const Box letters = s.Rect(c.title, "Text", "text");
      ASSERT_GT(letters.w, 0) << c.title;
      // Bands left and right of the letters, inside the title's rectangle.
      int light = 0, seen = 0;
      for (int y = static_cast<int>(rect.y) + 4; y < static_cast<int>(rect.y + rect.h) - 4; ++y)
        for (int x = static_cast<int>(rect.x) + 4; x < static_cast<int>(rect.x + rect.w) - 4; ++x) {
          if (x >= letters.x - 4 && x <= letters.x + letters.w + 4) continue;
          ++seen;
          light += s.Light(x, y) > 0.5f;
        }
      ASSERT_GT(seen, 0);
      EXPECT_EQ(light, 0) << light << " of " << seen << " pixels beside " << c.title << " are light at " << shape.Name();
    }
  }
}

// The backdrops keep their pictures' proportions (2:1) at every shape: the sun stays round.
TEST_F(LayoutTest, BackdropsKeepTheirPicturesProportions) {
  for (const Shape& shape : Shapes) {
    const Screen s = Show(shape, "backdrop", "{\"frame\":3,\"click\":\"Canvas/StartView/Episode1\"}\n", 30);
    for (const char* view : {"Canvas/Map1"}) {
      const nlohmann::json* e = s.Find(view, "Image");
      ASSERT_NE(e, nullptr) << view;
      const Box picture = ToBox(e->contains("picture") ? (*e)["picture"] : (*e)["rect"]);
      EXPECT_NEAR(picture.w / picture.h, 2.0f, 0.01f) << view << " drawn " << picture << " at " << shape.Name();
      EXPECT_TRUE(s.Whole().Inside(picture)) << view << " leaves the screen's corners bare at " << shape.Name();
    }
  }
}

// SAVE REPLAY says on screen that it worked, in a line of its own clear of the buttons.
TEST_F(LayoutTest, SaveReplaySaysSoOnScreen) {
  for (const Shape& shape : Shapes) {
    const Screen s = Show(shape, "saved", WinLevelOne + "{\"frame\":190,\"click\":\"Canvas/GameOver/Win/SaveReplay\"}\n" + Quit(200), 3000,
                          {"--level", "1"});
    const nlohmann::json* said = nullptr;
    for (const auto& e : s.elements)
      if (e["kind"] == "Text" && e.value("value", "") == "REPLAY SAVED") said = &e;
    ASSERT_NE(said, nullptr) << "nothing on screen says the replay was saved at " << shape.Name();
    const Box box = ToBox((*said)["text"]);
    EXPECT_TRUE(box.Inside(s.Whole())) << box;
    for (const auto& e : s.elements) {
      if (e["kind"] != "Button") continue;
      EXPECT_FALSE(box.Overlaps(ToBox(e["rect"]))) << "over " << e["path"] << " at " << shape.Name();
    }
  }
}
}  // namespace
