// What the window makes of SDL's mouse events: the pointer, and for a real mouse's left
// button also a one-finger touch, so that a desktop player can pan like a phone's.
#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Window.h"
#include "tests/common/TestHost.h"

namespace {
class WindowEventsTest : public HostTest {
 protected:
  WindowEventsTest() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display needed: only events are looked at
    input = &host->AddSystem<Input>();
    std::string error;
    opened = window.Open({}, error);
    EXPECT_TRUE(opened) << error;
  }
  ~WindowEventsTest() override { unsetenv("SDL_VIDEODRIVER"); }

  void Button(bool down, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x, e.button.y = y;
    SDL_PushEvent(&e);
  }
  void Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
    SDL_PushEvent(&e);
  }
  // Takes the waiting events and runs a frame; the touches the frame saw.
  std::vector<Touch> Frame() {
    window.PumpEvents(*host, input);
    Frames(1);
    return input->Touches();
  }

  Input* input = nullptr;
  Window window;
  bool opened = false;
};

TEST_F(WindowEventsTest, ARealMouseDragIsAlsoAOneFingerTouch) {
  if (!opened) return;
  Button(true, 100, 200);
  std::vector<Touch> t = Frame();
  EXPECT_TRUE(input->Pressed());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Phase, TouchPhase::Began);
  EXPECT_EQ(t[0].Position, Vec2(100, 200));
  Motion(140, 190);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Phase, TouchPhase::Moved);
  EXPECT_EQ(t[0].Position, Vec2(140, 190));
  Button(false, 140, 190);
  t = Frame();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().empty());
  Motion(10, 10);
  EXPECT_TRUE(Frame().empty()) << "a mouse moved without its button touches nothing";
}

TEST_F(WindowEventsTest, MouseEventsMadeFromATouchScreenAndOtherButtonsMakeNoTouch) {
  if (!opened) return;
  Button(true, 100, 200, SDL_TOUCH_MOUSEID);
  Motion(120, 200, SDL_TOUCH_MOUSEID);
  EXPECT_TRUE(Frame().empty());
  EXPECT_TRUE(input->Pressed()) << "still the pointer";
  Button(false, 120, 200, SDL_TOUCH_MOUSEID);
  Button(true, 50, 50, 0, SDL_BUTTON_RIGHT);
  Motion(60, 50);
  EXPECT_TRUE(Frame().empty());
}
}  // namespace
