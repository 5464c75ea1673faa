// The opening look on the game's own levels (the first, the first speed-up bird's and the
// largest): it runs its length with the game waiting for the first tap and no bird ready,
// and ends in the view the level is played from; a tap, a click over the field, the action
// key or the pad's button skips it into that same view and brings the bird, as they always
// brought it.
#include <cmath>
#include <functional>
#include <string>

#include "app/GameApp.h"
#include "game/camera/CameraController.h"
#include "game/physics/SlingShot.h"
#include "game/state/PlayState.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "tests/app/GameSceneApp.h"
#include "tests/common/TestHost.h"

namespace {
constexpr int Levels[] = {1, 6, 38};
// Frames at 60 a second from the level's first frame to the look's end.
const int LookFrames = static_cast<int>(std::lround((CameraController::LookHold + CameraController::LookGlide) * 60));

struct View {
  Vec3 position;
  float size;
};

class OpeningLookTest : public GameSceneApp {
 protected:
  CameraController& Controller() { return *CameraController::Instance(); }
  View Now() { return {Camera::Main()->Owner().Position(), Camera::Main()->OrthographicSize}; }
  static bool BirdReady() {
    const SlingShot* sling = SlingShot::Instance();
    return PlayState::Current() == GameState::Playing && sling->BirdToThrow.Get() && sling->SlingshotState == SlingshotState::Idle;
  }
  bool WaitForBird() {
    for (int i = 0; i < 300; ++i) {
      if (BirdReady()) return true;
      if (!Frames(1)) return false;
    }
    return false;
  }
  // Starts in `level`, which opens after the scene's first frame: true once it has, and its look begun.
  bool Open(int level) {
    Start(level);
    for (int i = 0; i < 5; ++i) {
      if (Controller().LookingAtLevel()) return true;
      if (!Frames(1)) return false;
    }
    return false;
  }
  // The view a level is played from: where the look leaves the camera when nothing cuts it short.
  View Resting(int level) {
    EXPECT_TRUE(Open(level));
    while (Controller().LookingAtLevel() && Frames(1)) {
    }
    const View v = Now();
    app.reset();
    return v;
  }
};

TEST_F(OpeningLookTest, TheLookRunsItsLengthWithNoBirdReadyAndEndsInThePlayedView) {
  for (const int level : Levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_TRUE(Open(level));
    const View first = Now();
    EXPECT_LT(first.size, Controller().StructureSize() + 1e-4f);
    int frames = 0;
    float travelled = 0;
    for (View last = first; Controller().LookingAtLevel() && frames < 2 * LookFrames; ++frames) {
      EXPECT_EQ(PlayState::Current(), GameState::Start) << "frame " << frames;
      EXPECT_FALSE(BirdReady()) << "frame " << frames;
      ASSERT_TRUE(Frames(1));
      travelled += std::abs(Now().position.x - last.position.x) + std::abs(Now().size - last.size);
      last = Now();
    }
    // From the frame that opened the level, one frame either way.
    EXPECT_NEAR(frames, LookFrames, 1);
    EXPECT_GT(travelled, 0.5f) << "the look showed nothing but the played view";
    const View end = Now();
    EXPECT_EQ(end.position.x, Controller().StartingPosition.x);
    EXPECT_EQ(end.position.y, Controller().StartingPosition.y);
    // After it, the game waits for the tap as before; the tap brings the bird.
    ASSERT_TRUE(Frames(30));
    EXPECT_EQ(PlayState::Current(), GameState::Start);
    Input::Find()->QueuePointer(PointerAction::Down, {640, 650});
    Input::Find()->QueuePointer(PointerAction::Up, {640, 650});
    ASSERT_TRUE(WaitForBird());
    EXPECT_EQ(Now().position.x, end.position.x);
    EXPECT_EQ(Now().size, end.size);
    app.reset();
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(OpeningLookTest, WhatBringsTheFirstBirdSkipsTheLookIntoThePlayedView) {
  struct Case {
    const char* name;
    std::function<void(Input&)> press, release;
  } cases[] = {
      {"a tap low on the field", [](Input& in) { in.QueuePointer(PointerAction::Down, {640, 650}); },
       [](Input& in) { in.QueuePointer(PointerAction::Up, {640, 650}); }},
      {"the space key", [](Input& in) { in.QueueKey(PlayKey::Space, true, 0); }, [](Input& in) { in.QueueKey(PlayKey::Space, false, 0); }},
      {"the pad's A", [](Input& in) { in.QueuePadButton(PadButton::A, true); }, [](Input& in) { in.QueuePadButton(PadButton::A, false); }},
  };
  for (const int level : Levels) {
    const View rest = Resting(level);
    for (const Case& c : cases) {
      SCOPED_TRACE("level " + std::to_string(level) + ", " + c.name);
      ASSERT_TRUE(Open(level));
      if (std::string(c.name) == "the pad's A") Input::Find()->QueuePadAdded();
      // Past the confirmation panel's fade, which takes the first taps, well inside the look.
      ASSERT_TRUE(Frames(40));
      ASSERT_TRUE(Controller().LookingAtLevel());
      EXPECT_NE(Now().position.x, rest.position.x);
      c.press(*Input::Find());
      ASSERT_TRUE(Frames(1));
      c.release(*Input::Find());
      ASSERT_TRUE(Frames(2));
      EXPECT_FALSE(Controller().LookingAtLevel());
      EXPECT_EQ(Now().position.x, rest.position.x);
      EXPECT_EQ(Now().position.y, rest.position.y);
      EXPECT_EQ(Now().size, rest.size);
      EXPECT_NE(PlayState::Current(), GameState::Start) << "the bird was not brought";
      ASSERT_TRUE(WaitForBird());
      app.reset();
    }
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
