// The walk's checks of a screen on small made-up screens: each fault it looks for is found,
// and the near misses (a picture with some detail, a text that just fits, buttons that only
// touch) are not.
#include "app/ScreenCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using ScreenCheck::Element;
using ScreenCheck::Finding;
using ScreenCheck::Layout;

struct Colour {
  uint8_t r, g, b;
};

// A picture of one colour with the first `share` of its pixels in another.
std::vector<uint8_t> Picture(int w, int h, Colour ground, double share = 0, Colour other = {255, 255, 255}) {
  std::vector<uint8_t> rgba;
  const size_t n = static_cast<size_t>(w) * h, marked = static_cast<size_t>(share * static_cast<double>(n));
  for (size_t i = 0; i < n; ++i) {
    const Colour c = i < marked ? other : ground;
    // A shade of noise, as a picture with a gradient or a soft edge has.
    const uint8_t d = static_cast<uint8_t>(i % 5);
    rgba.insert(rgba.end(), {static_cast<uint8_t>(c.r ^ d), static_cast<uint8_t>(c.g ^ d), static_cast<uint8_t>(c.b ^ d), 255});
  }
  return rgba;
}

TEST(ScreenCheckTest, APictureMostlyOfOneColourIsAFinding) {
  struct Case {
    const char* what;
    std::vector<uint8_t> rgba;
    int w, h;
    const char* found;  // the start of the finding; empty: none
  };
  const Case cases[] = {
      {"all black", Picture(64, 36, {0, 0, 0}), 64, 36, "mostly one colour: 100.0 % of the pixels within 12 of #"},
      {"a sky with a small logo", Picture(64, 36, {90, 160, 230}, 0.05), 64, 36, "mostly one colour: 95.0 %"},
      {"a sky with a tenth of detail", Picture(64, 36, {90, 160, 230}, 0.12), 64, 36, ""},
      {"half and half", Picture(64, 36, {0, 0, 0}, 0.5), 64, 36, ""},
      {"a near shade is not detail", Picture(64, 36, {0, 0, 0}, 0.5, {8, 8, 8}), 64, 36, "mostly one colour"},
      {"nothing drawn", {}, 0, 0, "no picture"},
      {"fewer bytes than pixels", Picture(8, 8, {0, 0, 0}), 64, 36, "no picture"},
  };
  for (const Case& c : cases) {
    const std::vector<Finding> f = ScreenCheck::CheckPicture(c.rgba, c.w, c.h);
    if (*c.found == '\0') {
      EXPECT_TRUE(f.empty()) << c.what << ": " << (f.empty() ? "" : f[0].what);
      continue;
    }
    ASSERT_EQ(f.size(), 1u) << c.what;
    EXPECT_EQ(f[0].element, "") << c.what;
    EXPECT_EQ(f[0].what.rfind(c.found, 0), 0u) << c.what << ": " << f[0].what;
  }
}

Element Box(const char* path, UIRect r, int parent = -1) {
  Element e;
  e.path = path;
  e.rect = r;
  e.parent = parent;
  return e;
}
Element TextIn(const char* path, UIRect r, int parent) {
  Element e = Box(path, r, parent);
  e.text = true;
  return e;
}
Element ImageAt(const char* path, UIRect r, int parent = -1) {
  Element e = Box(path, r, parent);
  e.catches = true;
  return e;
}
Element ButtonAt(const char* path, UIRect r, int parent = -1) {
  Element e = ImageAt(path, r, parent);
  e.button = true;
  return e;
}
Element Container(const char* path, UIRect r) {
  Element e = Box(path, r);
  e.drawn = false;
  return e;
}

TEST(ScreenCheckTest, LayoutFaultsAreNamedByElement) {
  struct Case {
    const char* what;
    std::vector<Element> elements;
    // The element of the one finding and the start of what it says; empty: no finding.
    const char* element;
    const char* found;
  };
  const Case cases[] = {
      {"a text wider than its parent",
       {Box("Canvas/Win/Header", {100, 50, 300, 80}), TextIn("Canvas/Win/Header/Title", {80, 60, 340, 60}, 0)},
       "Canvas/Win/Header/Title",
       "the text runs out of its parent Canvas/Win/Header: 340x60 at 80,60 in 300x80 at 100,50, 20 px past the left, 20 px "
       "past the right"},
      {"a text taller than its parent",
       {Box("Canvas/Card", {100, 50, 300, 40}), TextIn("Canvas/Card/Name", {110, 40, 200, 60}, 0)},
       "Canvas/Card/Name", "the text runs out of its parent Canvas/Card: 200x60 at 110,40 in 300x40 at 100,50, 10 px past "
                           "the top, 10 px past the bottom"},
      {"a text that just fits (rounding)",
       {Box("Canvas/Card", {100, 50, 300, 40}), TextIn("Canvas/Card/Name", {99, 50, 302, 40}, 0)}, "", ""},
      {"a text laid out in a bare container is held to it",
       {Container("Canvas/Row", {0, 0, 200, 40}), TextIn("Canvas/Row/Label", {150, 0, 100, 40}, 0)}, "Canvas/Row/Label",
       "the text runs out of its parent Canvas/Row: 100x40 at 150,0 in 200x40 at 0,0, 50 px past the right"},
      {"two overlapping buttons",
       {ButtonAt("Canvas/Start/Editor", {100, 600, 220, 70}), ButtonAt("Canvas/Start/Banner/Open", {280, 580, 200, 60})},
       "Canvas/Start/Editor", "under the button Canvas/Start/Banner/Open: 40x40 px of it take no press"},
      {"a card over a button",
       {ButtonAt("Canvas/Start/Editor", {100, 600, 220, 70}), ImageAt("Canvas/Start/Banner", {200, 560, 340, 120})},
       "Canvas/Start/Editor", "under Canvas/Start/Banner: 120x70 px of it take no press"},
      {"a picture that passes presses on is only drawn over",
       {ButtonAt("Canvas/Start/Editor", {100, 600, 220, 70}), Box("Canvas/Start/Sparkle", {200, 560, 340, 120})}, "", ""},
      {"buttons side by side, touching",
       {ButtonAt("Canvas/Map/1", {100, 100, 120, 88}), ButtonAt("Canvas/Map/2", {220, 100, 120, 88})}, "", ""},
      {"a screen shut by a panel's backdrop",
       {ButtonAt("Canvas/Map/1", {100, 100, 120, 88}), ImageAt("Canvas/Confirm", {0, 0, 1280, 720}),
        ButtonAt("Canvas/Confirm/Play", {90, 90, 200, 80}, 1)},
       "", ""},
      {"a button's own stars, and a button in it",
       {ButtonAt("Canvas/Map/1", {100, 100, 120, 88}), ImageAt("Canvas/Map/1/Star1", {110, 150, 30, 30}, 0),
        ButtonAt("Canvas/Map/1/Info", {190, 100, 30, 30}, 0)},
       "", ""},
      {"a level hint over the pause panel's button",
       {ImageAt("Canvas/Pause", {0, 0, 1280, 720}), ButtonAt("Canvas/Pause/Resume", {540, 300, 200, 80}, 0),
        ImageAt("Canvas/Hint", {400, 280, 480, 60})},
       "Canvas/Pause/Resume", "under Canvas/Hint: 200x40 px of it take no press"},
      {"an element at x = -50",
       {Box("Canvas/Map/Cloud", {-50, 10, 200, 80})}, "Canvas/Map/Cloud",
       "off the screen: 200x80 at -50,10 on 1280x720, 50 px past the left"},
      {"a text past the bottom right",
       {Container("Canvas/Hud", {0, 0, 1280, 720}), TextIn("Canvas/Hud/Score", {1200, 700, 100, 40}, 0)}, "Canvas/Hud/Score",
       "the text runs out of its parent Canvas/Hud: 100x40 at 1200,700 in 1280x720 at 0,0, 20 px past the right, 20 px past "
       "the bottom"},
      {"a background the size of the screen", {Box("Canvas/Start", {0, 0, 1280, 720})}, "", ""},
      {"a bare container off the screen draws nothing there", {Container("Canvas/Slide", {-1280, 0, 1280, 720})}, "", ""},
  };
  for (const Case& c : cases) {
    const Layout layout{1280, 720, c.elements};
    const std::vector<Finding> f = ScreenCheck::CheckLayout(layout);
    std::string said;
    for (const Finding& x : f) said += x.element + ": " + x.what + "\n";
    if (*c.element == '\0') {
      EXPECT_TRUE(f.empty()) << c.what << "\n" << said;
      continue;
    }
    // The text past the screen's corner is off the screen too: the first finding is the one named.
    ASSERT_FALSE(f.empty()) << c.what;
    EXPECT_EQ(f[0].element, c.element) << c.what << "\n" << said;
    EXPECT_EQ(f[0].what, c.found) << c.what << "\n" << said;
  }
}

TEST(ScreenCheckTest, ATextPastTheScreenIsBothOutOfItsParentAndOffTheScreen) {
  const Layout layout{960, 720, {Container("Canvas/Win", {0, 0, 960, 720}), TextIn("Canvas/Win/Title", {-20, 100, 1000, 60}, 0)}};
  const std::vector<Finding> f = ScreenCheck::CheckLayout(layout);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].what.rfind("the text runs out of its parent Canvas/Win", 0), 0u) << f[0].what;
  EXPECT_EQ(f[1].what, "off the screen: 1000x60 at -20,100 on 960x720, 20 px past the left, 20 px past the right");
}
}  // namespace
