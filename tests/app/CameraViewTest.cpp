// The game's camera as a player meets it, on the game scene and at the window shapes players
// have: a zoomed-out view that holds still, a bird picked up where it is drawn at every zoom
// and not thrown by a release at rest, a full pull that stays on screen at every zoom, the
// wheel zooming from the level's opening on, and a view of every level, once its first bird
// is ready, that shows the slingshot and every pig. "As drawn" is the camera after a frame: nothing moves it
// between the frame's picture and the next frame's input.
#include <cmath>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/camera/CameraController.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/physics/SlingShot.h"
#include "game/state/PlayState.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "tests/app/GameSceneApp.h"
#include "tests/common/TestHost.h"

namespace {
struct Shape {
  int width, height;
};
constexpr Shape Shapes[] = {{1280, 720}, {960, 720}, {1680, 720}};  // 16:9, 4:3, 21:9

class CameraViewTest : public GameSceneApp {
 protected:
  ~CameraViewTest() override {
    app.reset();
    Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
  }

  void Start(int level, Shape shape = Shapes[0]) {
    GameSceneApp::Start(level, [shape](AppOptions& o) {
      o.windowWidth = shape.width;
      o.windowHeight = shape.height;
    });
  }
  Input& In() { return *Input::Find(); }
  Camera& View() { return *Camera::Main(); }
  SlingShot& Sling() { return *SlingShot::Instance(); }
  Vec2 Drawn(Vec3 world) { return View().WorldToScreenPoint(world).XY(); }
  Vec2 ScreenCentre() const { return {Screen::Width() * 0.5f, Screen::Height() * 0.5f}; }
  // A tap brings the first bird to the slingshot; true once it waits there.
  bool BirdUp() {
    if (!Frames(30)) return false;  // the confirmation panel takes the first taps while it closes
    In().QueuePointer(PointerAction::Down, ScreenCentre());
    if (!Frames(1)) return false;
    In().QueuePointer(PointerAction::Up, ScreenCentre());
    for (int i = 0; i < 300; ++i) {
      if (!Frames(1)) return false;
      if (PlayState::Current() == GameState::Playing && Sling().BirdToThrow.Get() &&
          Sling().SlingshotState == SlingshotState::Idle)
        return Frames(2);
    }
    return false;
  }
  bool Wheel(float steps) {
    In().QueueWheel(steps);
    return Frames(3);
  }
  static bool OnScreen(Vec2 p, float margin = 0) {
    return p.x >= margin && p.y >= margin && p.x <= Screen::Width() - margin && p.y <= Screen::Height() - margin;
  }

};

TEST_F(CameraViewTest, AZoomedOutViewHoldsStillWithNoInput) {
  for (const int level : {25, 12, 1}) {
    Start(level);
    ASSERT_TRUE(BirdUp()) << "level " << level;
    ASSERT_TRUE(Wheel(-40));  // as far out as it goes
    const Vec3 first = View().Owner().Position();
    const float size = View().OrthographicSize;
    for (int frame = 0; frame < 30; ++frame) {
      ASSERT_TRUE(Frames(1));
      const Vec3 now = View().Owner().Position();
      ASSERT_EQ(now.x, first.x) << "level " << level << ", frame " << frame << ": the view moved by "
                                << (now.x - first.x) * Screen::Height() / (2 * size) << " px";
      ASSERT_EQ(now.y, first.y) << "level " << level << ", frame " << frame;
      ASSERT_EQ(View().OrthographicSize, size) << "level " << level;
    }
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

// Zoomed in, as the scene opens it, part way and all the way out; at each, presses on the
// bird's centre and around it within a finger's width of it pick it up, and letting go where
// it was pressed slides it back instead of throwing it.
TEST_F(CameraViewTest, ThePressOnTheDrawnBirdPicksItUpAtEveryZoom) {
  const float zooms[] = {8, -4, -2, -40};  // wheel steps from the view before: in, out, out, fully out
  // Within a finger's width: 0.9 of the grab radius, around the bird.
  const float reach = 0.9f * SlingShot::GrabRadius * Screen::DefaultHeight / 720.0f;
  const Vec2 offsets[] = {{0, 0}, {reach, 0}, {0, -reach}, {-reach * 0.7f, reach * 0.7f}};
  for (const int level : {25, 1}) {
    Start(level);
    ASSERT_TRUE(BirdUp()) << "level " << level;
    for (const float steps : zooms) {
      ASSERT_TRUE(Wheel(steps));
      for (const Vec2 offset : offsets) {
        SCOPED_TRACE("level " + std::to_string(level) + ", zoom size " + std::to_string(View().OrthographicSize) +
                     ", press at (" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + ") px from the bird");
        const Vec2 press = Drawn(Sling().BirdToThrow->Position()) + offset;
        In().QueuePointer(PointerAction::Down, press);
        ASSERT_TRUE(Frames(1));
        EXPECT_EQ(Sling().SlingshotState, SlingshotState::UserPulling) << "the press missed the bird";
        In().QueuePointer(PointerAction::Up, press);
        ASSERT_TRUE(Frames(40));  // a slide back takes at most a tenth of a second
        ASSERT_NE(Sling().SlingshotState, SlingshotState::BirdFlying) << "a release at rest threw the bird";
        EXPECT_EQ(Sling().SlingshotState, SlingshotState::Idle);
      }
    }
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

// A full pull reaches MaxPull from the slingshot's middle in any direction: at each zoom,
// from all the way in to all the way out, all of that circle is on screen.
TEST_F(CameraViewTest, AFullPullStaysOnScreenAtEveryZoom) {
  for (const Shape shape : Shapes) {
    Start(1, shape);
    ASSERT_TRUE(BirdUp());
    ASSERT_TRUE(Wheel(40));  // all the way in, then step by step out
    for (int step = 0; step < 20; ++step) {
      const Vec3 m = Sling().SlingshotMiddle();
      for (int angle = 0; angle < 360; angle += 30) {
        const float a = static_cast<float>(angle) * 3.14159265f / 180;
        const Vec3 pulled = m + Vec3{std::cos(a), std::sin(a), 0} * Sling().MaxPull;
        EXPECT_TRUE(OnScreen(Drawn(pulled)))
            << shape.width << "x" << shape.height << ", size " << View().OrthographicSize << ": a full pull at "
            << angle << " degrees ends at " << Drawn(pulled).x << ", " << Drawn(pulled).y << " px";
      }
      ASSERT_TRUE(Wheel(-1));
    }
  }
}

TEST_F(CameraViewTest, TheWheelZoomsFromTheLevelsOpening) {
  Start(1);
  // The opening look is over (a wheel during it zooms from where the look ends).
  for (int frame = 0; CameraController::Instance()->LookingAtLevel(); ++frame) ASSERT_TRUE(frame < 600 && Frames(1));
  ASSERT_EQ(PlayState::Current(), GameState::Start);  // no bird is up yet
  const float size = View().OrthographicSize;
  ASSERT_TRUE(Wheel(2));
  EXPECT_LT(View().OrthographicSize, size) << "the wheel did not zoom in before the first tap";
  ASSERT_TRUE(Wheel(-1));
  EXPECT_GT(View().OrthographicSize, size - 1) << "nor out";
}

// Every level at each window shape, when its first bird is ready (the opening look skipped by
// the tap that brings it), has the slingshot's whole pull and every pig on screen; at 16:9 a
// level the scene's own view already showed whole is played in that view, so that what was
// recorded on it plays the same.
TEST_F(CameraViewTest, TheViewAtBirdReadyShowsTheSlingshotAndEveryPig) {
  for (const Shape shape : Shapes) {
    Start(1, shape);
    ASSERT_TRUE(Frames(3));
    GameController& game = *GameController::Instance();
    LevelManager& levels = *LevelManager::Instance();
    const int count = levels.GetNumberOfLevels();
    ASSERT_GE(count, 50);
    for (int level = 1; level <= count; ++level) {
      if (level > 1) {
        // To the start screen between, as a player goes from one episode's map to another's.
        game.LeaveLevel();
        game.ReturnHome();
        game.Play((level - 1) / LevelManager::EpisodeLevels + 1);
        levels.SelectLevel(level);
        levels.PlayLevel();
      }
      ASSERT_TRUE(BirdUp()) << "level " << level;
      const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height) + ", level " + std::to_string(level);
      std::vector<SceneObject*> pigs;
      app->GetHost().FindAllWithTag("Pig", pigs);
      ASSERT_FALSE(pigs.empty()) << where;
      int hidden = 0;
      for (const SceneObject* pig : pigs) {
        const auto* circle = pig->GetComponent<CircleCollider2D>();
        const float r = circle ? circle->Radius * Screen::Height() / (2 * View().OrthographicSize) : 0;
        const Vec2 p = Drawn(pig->Position());
        if (!OnScreen(p, r)) ++hidden;
      }
      EXPECT_EQ(hidden, 0) << where << ": " << hidden << " of " << pigs.size() << " pigs are not wholly on screen";
      const Vec3 m = Sling().SlingshotMiddle();
      for (const Vec3 reach : {Vec3{-1, 0, 0}, Vec3{0, -1, 0}, Vec3{1, 0, 0}})
        EXPECT_TRUE(OnScreen(Drawn(m + reach * Sling().MaxPull))) << where << ": a full pull leaves the screen";
      if (shape.width == 1280 && level == 2) {
        // Level 2 fits the scene's view as the scene's bounds hold it (its left edge on the
        // left bound at x -6): it opens in it.
        EXPECT_NEAR(View().Owner().Position().x, -6 + 7.5f * 16 / 9, 1e-5f) << where;
        EXPECT_EQ(View().Owner().Position().y, 6.5f) << where;
        EXPECT_EQ(View().OrthographicSize, 7.5f) << where;
      }
    }
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
