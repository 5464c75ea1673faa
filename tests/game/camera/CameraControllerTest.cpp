// The camera on the throw field with level bounds at x -20 and 40: following the bird to the
// right, one-finger panning, pinch and wheel zoom, the bounds (MaxZoom limits the view size only), and when
// the player may move the view at all.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/camera/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/state/PlayState.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "tests/common/TestHost.h"
#include "tests/common/ThrowScene.h"

namespace {
class CameraControllerTest : public HostTest {
 protected:
  CameraControllerTest() {
    RegisterGameClasses();
    field = std::make_unique<ThrowScene>(*host);
    camera = field->camera;
    controller = field->cameraController;
    camera->SetAspect(2);  // with size 5 the view is 20 wide
    left = host->CreateObject("TopLeft");
    left->SetPosition({-20, 5, 0});
    right = host->CreateObject("BottomRight");
    right->SetPosition({40, -5, 0});
    effects = host->CreateObject("Animations");
    controller->TopLeftBounds = left;
    controller->BottomRightBounds = right;
    controller->Animations = effects;
    controller->MinZoom = 2;
    controller->MaxZoom = 25;
    manager = field->controller->Owner().GetComponent<GameManager>();
    // Past the first quarter second, in which no pan is taken (as just after a pinch).
    Frames(20);
  }

  // A bird has come to the slingshot: the player may move the view.
  void Play() { manager->OnBirdAnimated(); }
  float X() const { return controller->Owner().Position().x; }
  float Size() const { return camera->OrthographicSize; }
  void PlaceCamera(float x) { controller->Owner().SetPosition({x, 0, -10}); }
  // The screen point over world x (and y 0) as the camera stands now.
  Vec2 ScreenAt(float worldX) const { return camera->WorldToScreenPoint({worldX, 0, 0}).XY(); }

  void Touches(std::vector<Touch> touches, double dt = 1.0 / 60.0) {
    field->input->SetNextFrameTouches(std::move(touches));
    Frames(1, dt);
  }
  // One finger down over world x `from`, then moved in one frame to over `to`, and 80
  // pixels down, which must not matter.
  void Drag(float from, float to) {
    const Vec2 a = ScreenAt(from), b = ScreenAt(to) + Vec2{0, 80};
    Touches({{0, TouchPhase::Began, a, {}}});
    Touches({{0, TouchPhase::Moved, b, b - a}});
  }
  // Two fingers on a level line, `before` pixels apart, `now` apart after one frame.
  void Pinch(float before, float now) {
    const Vec2 centre{640, 360}, half{now / 2, 0}, move{(now - before) / 2, 0};
    Touches({{0, TouchPhase::Moved, centre - half, -move}, {1, TouchPhase::Moved, centre + half, move}});
  }

  std::unique_ptr<ThrowScene> field;
  Camera* camera = nullptr;
  CameraController* controller = nullptr;
  GameManager* manager = nullptr;
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
  SceneObject* effects = nullptr;
};

TEST_F(CameraControllerTest, TheViewKeepsInsideTheBoundsInEveryState) {
  struct Case {
    const char* name;
    std::optional<float> l, r;
    float maxZoom, startX, expectX;
  } cases[] = {
      {"left of the level", -20, 40, 25, -50, -10},
      {"inside the level", -20, 40, 25, 0, 0},
      {"right of the level", -20, 40, 40, 35, 30},
      {"beyond MaxZoom, inside the level", -20, 40, 25, 28, 28},
      {"view wider than the level, left", -5, 5, 25, -20, 5},
      {"view wider than the level, middle", -5, 5, 25, 0, 5},
      // Wherever it is: sent to the right bound, it would flip between the two every frame.
      {"view wider than the level, right", -5, 5, 25, 6, 5},
      {"no markers, far left", std::nullopt, std::nullopt, 25, -500, -500},
      {"no markers, far right", std::nullopt, std::nullopt, 25, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->TopLeftBounds = c.l ? left : nullptr;
    controller->BottomRightBounds = c.r ? right : nullptr;
    left->SetPosition({c.l.value_or(0), 5, 0});
    right->SetPosition({c.r.value_or(0), -5, 0});
    controller->MaxZoom = c.maxZoom;
    controller->Owner().SetPosition({c.startX, 1.5f, -10});
    Frames(1);  // not playing: the bounds hold in every state
    EXPECT_FLOAT_EQ(X(), c.expectX);
    EXPECT_EQ(controller->Owner().Position().y, 1.5f);
    EXPECT_EQ(controller->Owner().Position().z, -10);
  }
}

TEST_F(CameraControllerTest, TheEffectContainerScalesWithTheView) {
  struct Case {
    float size, aspect;
    Vec3 scale;
  } cases[] = {{6.75f, 16.0f / 9.0f, {1, 1, 0}}, {5, 2, {10.0f / 12, 5 / 6.75f, 0}}, {3.375f, 16.0f / 9.0f, {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    camera->OrthographicSize = c.size;
    camera->SetAspect(c.aspect);
    Frames(1);
    EXPECT_FLOAT_EQ(effects->LocalScale().x, c.scale.x) << c.size;
    EXPECT_FLOAT_EQ(effects->LocalScale().y, c.scale.y) << c.size;
    EXPECT_EQ(effects->LocalScale().z, 0) << c.size;
  }
}

TEST_F(CameraControllerTest, FollowsAFlyingBirdOnlyToTheRightAndKeepsTheThrowHeight) {
  controller->MaxZoom = 100;
  controller->SetPosition();  // (0, 0, -10), as the throw records it
  SceneObject* bird = host->CreateObject("Bird");
  bird->SetPosition({-3, 4, 0});
  auto* body = bird->AddComponent<Rigidbody2D>();
  body->GravityScale = 0;
  body->SetVelocity({12, 0});
  controller->BirdToFollow = bird;
  controller->IsFollowing = true;

  float highest = 0;
  for (int frame = 0; frame < 300; ++frame) {
    if (frame == 200) body->SetVelocity({-12, 0});  // bounced back to the left
    Frames(1);
    const float bx = bird->Position().x;
    const float expected = std::min(std::max(highest, std::min(bx, 40.0f)), 30.0f);  // R, then R - h
    ASSERT_FLOAT_EQ(X(), expected) << "frame " << frame << ", bird at " << bx;
    highest = X();
    ASSERT_EQ(controller->Owner().Position().y, 0);
    ASSERT_EQ(controller->Owner().Position().z, -10);
  }
  EXPECT_FLOAT_EQ(highest, 30);
  EXPECT_LT(bird->Position().x, 20);  // it did come back, and the camera stayed
  EXPECT_TRUE(controller->IsFollowing);
}

TEST_F(CameraControllerTest, FollowingWithinTheBounds) {
  struct Case {
    const char* name;
    float maxZoom, cameraX, birdX, expectX;
  } cases[] = {
      {"bird left of the camera", 25, 5, 2, 5},
      {"bird left of the left bound", 25, -10, -30, -10},
      {"bird past the right bound", 100, 0, 60, 30},
      {"bird beyond MaxZoom", 25, 0, 28, 28},
  };
  SceneObject* bird = host->CreateObject("Bird");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller->MaxZoom = c.maxZoom;
    controller->IsFollowing = false;
    PlaceCamera(c.cameraX);
    Frames(1);
    bird->SetPosition({c.birdX, 0, 0});
    controller->BirdToFollow = bird;
    controller->IsFollowing = true;
    Frames(1);
    EXPECT_FLOAT_EQ(X(), c.expectX);
  }
}

TEST_F(CameraControllerTest, NothingToFollowEndsTheFollowingButAnInactiveBirdIsFollowedWhereItIs) {
  SceneObject* bird = host->CreateObject("Bird");
  bird->SetPosition({8, 0, 0});
  bird->SetActive(false);  // back in the pool
  controller->BirdToFollow = bird;
  controller->IsFollowing = true;
  Frames(1);
  EXPECT_FLOAT_EQ(X(), 8);
  EXPECT_TRUE(controller->IsFollowing);

  host->Destroy(bird);
  Frames(2);
  EXPECT_FALSE(controller->IsFollowing);
  EXPECT_FLOAT_EQ(X(), 8);
}

TEST_F(CameraControllerTest, TheReturnTweenIsWhatThePlayerSeesWhileFollowingIsOn) {
  controller->SetPosition();
  SceneObject* bird = host->CreateObject("Bird");
  bird->SetPosition({20, 0, 0});
  controller->BirdToFollow = bird;
  controller->IsFollowing = true;
  Frames(1);
  ASSERT_FLOAT_EQ(X(), 20);

  Tween::MoveTo(&controller->Owner(), controller->StartingPosition, 1.0f);
  float previous = X();
  int frames = 0;
  while (Tween::IsTweening(&controller->Owner()) && frames++ < 120) {
    Frames(1);
    EXPECT_LE(X(), previous) << "frame " << frames;
    previous = X();
  }
  EXPECT_EQ(controller->Owner().Position(), controller->StartingPosition);
  EXPECT_GT(frames, 50);  // it came back over the tween's second, not in a jump
}

TEST_F(CameraControllerTest, OneFingerPansSideways) {
  Play();
  struct Case {
    float from, to, expectX;
  } cases[] = {{3, 5, -2}, {5, 3, 2}, {0, 15, -10}, {10, -30, 30}};  // the last two: left and right bounds
  for (const Case& c : cases) {
    PlaceCamera(0);
    Frames(1);
    Drag(c.from, c.to);
    EXPECT_FLOAT_EQ(X(), c.expectX) << c.from << " to " << c.to;
    EXPECT_EQ(controller->Owner().Position().y, 0);
    Touches({});
  }
}

TEST_F(CameraControllerTest, TwoFingersZoomWithinTheLimits) {
  struct Case {
    const char* name;
    float before, now, size, minZoom, maxZoom, leftX, expect, width = 60;
  } cases[] = {
      {"fingers closer zoom out", 400, 300, 5, 2, 25, -20, 6},
      {"fingers apart zoom in", 300, 400, 5, 2, 25, -20, 4},
      {"not below MinZoom", 300, 400, 2.5f, 2, 25, -20, 2},
      {"not above MaxZoom", 400, 300, 9.5f, 2, 10, -20, 10},
      // The bounds are 20 apart: a view of size 5 at aspect 2 spans them.
      {"no zoom out once the view spans the bounds", 400, 300, 5, 2, 10, -20, 5, 20},
      {"zoom in while the view spans the bounds", 300, 400, 5, 2, 10, -20, 4, 20},
      {"MaxZoom wins over a larger MinZoom", 300, 400, 5, 8, 6, -20, 6},
  };
  Play();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    camera->OrthographicSize = c.size;
    controller->MinZoom = c.minZoom;
    controller->MaxZoom = c.maxZoom;
    left->SetPosition({c.leftX, 5, 0});
    right->SetPosition({c.leftX + c.width, -5, 0});
    PlaceCamera(0);
    Pinch(c.before, c.now);
    EXPECT_FLOAT_EQ(Size(), c.expect);
    Touches({});
  }
}

TEST_F(CameraControllerTest, TheWheelZoomsWithinTheSameLimits) {
  struct Case {
    float steps, size, maxZoom, expect;
  } cases[] = {{1, 5, 25, 4.5f}, {-1, 5, 25, 5.5f}, {3, 2.5f, 25, 2}, {-3, 9.5f, 10, 10}};
  Play();
  for (const Case& c : cases) {
    camera->OrthographicSize = c.size;
    controller->MaxZoom = c.maxZoom;
    field->input->QueueWheel(c.steps);
    Frames(1);
    EXPECT_FLOAT_EQ(Size(), c.expect) << c.steps << " steps from " << c.size;
  }
}

TEST_F(CameraControllerTest, AfterAPinchTheFingerLeftPansOnlyAQuarterSecondLaterAndWithoutAJump) {
  constexpr double Dt = 1.0 / 16;  // exact in binary: a quarter second is four frames
  for (int wait : {3, 4}) {
    SCOPED_TRACE(wait);
    Play();
    PlaceCamera(0);
    Frames(1, Dt);
    const Vec2 a = ScreenAt(-4), b = ScreenAt(4), b2 = ScreenAt(5);
    Touches({{0, TouchPhase::Began, a, {}}, {1, TouchPhase::Began, b, {}}}, Dt);
    Touches({{0, TouchPhase::Ended, a, {}}, {1, TouchPhase::Stationary, b, {}}}, Dt);  // lifted here
    for (int i = 1; i < wait; ++i) Touches({{1, TouchPhase::Stationary, b, {}}}, Dt);
    Touches({{1, TouchPhase::Moved, b2, b2 - b}}, Dt);
    // One world unit of finger movement, no more: not the distance from the lifted finger.
    EXPECT_FLOAT_EQ(X(), wait >= 4 ? -1.0f : 0.0f);
    Touches({}, Dt);
  }
}

TEST_F(CameraControllerTest, ThePlayerMovesTheViewOnlyWhileABirdWaitsInPlay) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool moves;
  } cases[] = {
      {"waiting bird", [] {}, true},
      {"pulling", [this] { field->slingshot->SlingshotState = SlingshotState::UserPulling; }, false},
      {"flying", [this] { field->slingshot->SlingshotState = SlingshotState::BirdFlying; }, false},
      {"paused", [this] { field->controller->Pause(); }, false},
      {"level starting", [this] { manager->StartGame(); }, false},
      {"level won", [this] { field->pig->SetActive(false), manager->OnCameraMoved(); }, false},
      {"level lost", [this] { manager->AnimateBirdToSlingshot(); }, false},  // no birds: lost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Play();
    field->slingshot->SlingshotState = SlingshotState::Idle;
    field->controller->UnPause();
    c.setup();
    PlaceCamera(0);
    camera->OrthographicSize = 5;
    Frames(1);
    Drag(3, 5);
    Touches({});
    EXPECT_FLOAT_EQ(X(), c.moves ? -2.0f : 0.0f);
    Pinch(400, 300);
    Touches({});
    field->input->QueueWheel(-1);
    Frames(1);
    EXPECT_FLOAT_EQ(Size(), c.moves ? 6.5f : 5.0f);
  }
}

TEST_F(CameraControllerTest, ThreeFingersNeitherPanNorZoomNorLeaveAJumpBehind) {
  Play();
  const Vec2 a = ScreenAt(3), b = ScreenAt(5), far{1000, 360};
  Touches({{0, TouchPhase::Began, a, {}}, {1, TouchPhase::Began, far, {}}, {2, TouchPhase::Began, {100, 360}, {}}});
  Touches({{0, TouchPhase::Moved, b, b - a}, {1, TouchPhase::Moved, far - Vec2{300, 0}, {-300, 0}},
           {2, TouchPhase::Stationary, {100, 360}, {}}});
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(Size(), 5);

  // Two of them lifted: the one left pans from where it is, not from where a finger was
  // before; its first movement only takes hold of the view.
  const Vec2 c = ScreenAt(-6), c1 = ScreenAt(-5), c2 = ScreenAt(-4);
  Touches({{0, TouchPhase::Ended, b, {}}, {1, TouchPhase::Ended, far, {}}, {2, TouchPhase::Moved, c, c - Vec2{100, 360}}});
  Touches({{2, TouchPhase::Moved, c1, c1 - c}});
  EXPECT_FLOAT_EQ(X(), 0);
  Touches({{2, TouchPhase::Moved, c2, c2 - c1}});
  EXPECT_FLOAT_EQ(X(), -1);
}
}  // namespace

TEST_F(CameraControllerTest, ALevelMovesTheRightBoundToItsFarSide) {
  SceneObject* level = host->CreateObject("Level");
  for (float x : {12.0f, 31.5f, 50.0f}) {
    SceneObject* piece = host->CreateObject("Piece");
    piece->SetParent(level);
    piece->SetPosition({x, 1, 0});
    piece->AddComponent<BoxCollider2D>();
    piece->SetActive(x != 50);  // destroyed in an earlier try: not part of the level now
  }
  SceneObject* label = host->CreateObject("Label");  // no collider: not a piece
  label->SetParent(level);
  label->SetPosition({90, 0, 0});
  right->SetPosition({0, -5, 0});  // where the scene puts it: levels only widen it
  controller->FitToLevel(*level);
  EXPECT_FLOAT_EQ(right->Position().x, 31.5f + CameraController::LevelMargin);
  EXPECT_EQ(right->Position().y, -5);

  // Following and panning now reach the far side, and no further (the opening view zoomed
  // out to show the level: back to the size the figures below are worked out for).
  camera->OrthographicSize = 5;
  Play();
  PlaceCamera(0);
  Frames(1);
  Drag(0, -100);
  EXPECT_FLOAT_EQ(X(), 31.5f + CameraController::LevelMargin - 10);

  SceneObject* empty = host->CreateObject("Empty");
  controller->FitToLevel(*empty);
  EXPECT_FLOAT_EQ(right->Position().x, 31.5f + CameraController::LevelMargin);

  // A level narrower than the view: the bounds keep the view's width (20, from -20), so the
  // view has a place to rest instead of being sent from one bound to the other.
  SceneObject* small = host->CreateObject("Small");
  SceneObject* piece = host->CreateObject("Piece");
  piece->SetParent(small);
  piece->SetPosition({-15, 0, 0});
  piece->AddComponent<BoxCollider2D>();
  controller->FitToLevel(*small);
  EXPECT_FLOAT_EQ(right->Position().x, 0);
  PlaceCamera(3);
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_FLOAT_EQ(X(), -10) << "frame " << i;
  }
}

// The markers' y (5 and -5) hold the view's bottom and top as it zooms: 20 x 10 at size 5 with
// aspect 2, so the view spans them exactly.
TEST_F(CameraControllerTest, TheViewZoomsFromItsBottomLeftCornerUnderTheTopMarker) {
  struct Case {
    float steps;
    float size, x, y;  // after the zoom
  } cases[] = {
      {2, 4, -7, -1},   // in: the left edge at -15 and the bottom at -5 stay
      {-2, 5, -5, 0},   // back
      {-2, 6, -3, -1},  // out past the top marker: the top stays at 5, the bottom goes below
  };
  Play();
  PlaceCamera(-5);
  camera->OrthographicSize = 5;
  controller->StartingPosition = {0, 0, -10};  // where it returns to: it zooms the same way
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    field->input->QueueWheel(c.steps);
    Frames(1);
    EXPECT_FLOAT_EQ(Size(), c.size);
    EXPECT_FLOAT_EQ(X(), c.x);
    EXPECT_FLOAT_EQ(controller->Owner().Position().y, c.y);
    EXPECT_FLOAT_EQ(controller->StartingPosition.x, c.x + 5);
    EXPECT_FLOAT_EQ(controller->StartingPosition.y, c.y);
  }
}

TEST_F(CameraControllerTest, TheWheelZoomsWheneverTheOpenLevelIsPlayed) {
  SceneObject* level = host->CreateObject("Level");
  SceneObject* piece = host->CreateObject("Piece");
  piece->SetParent(level);
  piece->SetPosition({0, 0, 0});
  piece->AddComponent<BoxCollider2D>();
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool zooms;
  } cases[] = {
      {"level starting, no bird up yet", [this] { manager->StartGame(); }, true},
      {"waiting bird", [this] { Play(); }, true},
      {"flying", [this] { Play(), field->slingshot->SlingshotState = SlingshotState::BirdFlying; }, true},
      {"pulling", [this] { Play(), field->slingshot->SlingshotState = SlingshotState::UserPulling; }, false},
      {"paused", [this] { manager->StartGame(), field->controller->Pause(); }, false},
      {"level lost", [this] { manager->StartGame(), manager->AnimateBirdToSlingshot(); }, false},  // no birds
      {"level put away", [level, this] { manager->StartGame(), level->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->controller->UnPause();
    field->slingshot->SlingshotState = SlingshotState::Idle;
    level->SetActive(true);
    controller->FitToLevel(*level);
    c.setup();
    camera->OrthographicSize = 5;
    field->input->QueueWheel(-1);
    Frames(1);
    EXPECT_FLOAT_EQ(Size(), c.zooms ? 5.5f : 5.0f);
  }
}

// A level of one small tower far to the right of the slingshot: the look starts on it, holds,
// glides back to the resting view FitToLevel chose, and whatever cuts it short leaves the
// camera exactly in that view.
TEST_F(CameraControllerTest, TheOpeningLookStartsOnTheStructureAndEndsInTheRestingView) {
  SceneObject* level = host->CreateObject("Level");
  for (const float x : {24.0f, 26.0f}) {
    SceneObject* piece = host->CreateObject("Piece");
    piece->SetParent(level);
    piece->SetPosition({x, 0, 0});
    piece->AddComponent<BoxCollider2D>();
  }
  const int lookFrames = static_cast<int>(std::lround((CameraController::LookHold + CameraController::LookGlide) * 60));
  struct Case {
    const char* name;
    int atFrame;  // of the look, from 1; 0: nothing cuts it short
    std::function<void()> cut;
    int endsAt;       // the frame after which the camera is back at rest; 0: not while paused
    float sizeAtEnd;  // a wheel's zoom comes on top of the resting size
  } cases[] = {
      {"left alone", 0, [] {}, lookFrames, 0},
      {"the first bird is brought", 20, [] { PlayState::SetCurrent(GameState::BirdMovingToSlingshot); }, 20, 0},
      {"the wheel turns", 20, [this] { field->input->QueueWheel(-1); }, 20, CameraController::WheelZoomSpeed},
      {"the level is put away", 20, [level] { level->SetActive(false); }, 20, 0},
      {"a pause holds it", 20, [this] { field->controller->Pause(); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->controller->UnPause();
    level->SetActive(true);
    PlayState::SetCurrent(GameState::Start);
    camera->OrthographicSize = 5;
    controller->FitToLevel(*level);
    const Vec3 rest = controller->Owner().Position();
    const float restSize = Size();
    controller->LookAtLevel();
    ASSERT_TRUE(controller->LookingAtLevel());
    // Closer than the resting view and over the tower, which the resting view has near its
    // right edge.
    EXPECT_LT(Size(), restSize);
    EXPECT_NEAR(X(), 25, 0.01f);
    EXPECT_GT(X(), rest.x + 5);
    int frame = 1;
    for (; frame <= lookFrames + 5 && controller->LookingAtLevel(); ++frame) {
      if (frame == c.atFrame) c.cut();
      Frames(1);
      if (frame <= CameraController::LookHold * 60 - 1 && controller->LookingAtLevel()) {
        EXPECT_FLOAT_EQ(X(), controller->StructurePosition().x) << "frame " << frame << " of the hold";
      }
    }
    if (c.endsAt == 0) {
      EXPECT_TRUE(controller->LookingAtLevel()) << "paused, the look went on";
      field->controller->UnPause();
      Frames(lookFrames - c.atFrame + 1);
      EXPECT_FALSE(controller->LookingAtLevel()) << "resumed, the look did not finish";
      continue;
    }
    EXPECT_EQ(frame - 1, c.endsAt);
    // A zoom out keeps the resting view's left edge (aspect 2).
    EXPECT_FLOAT_EQ(X(), rest.x + 2 * c.sizeAtEnd);
    if (c.sizeAtEnd == 0) {
      EXPECT_EQ(controller->Owner().Position().y, rest.y);
    }
    EXPECT_FLOAT_EQ(Size(), restSize + c.sizeAtEnd);
  }
}
