// The slingshot played by a scripted pointer: grabbing, pulling within MaxPull, the slide
// back after a short pull, the throw law, the event, the preview, and the pause.
#include "game/physics/SlingShot.h"

#include <cmath>
#include <limits>

#include "tests/game/physics/ThrowTest.h"

namespace {

class SlingShotTest : public ThrowTest {
 protected:
  SlingShotTest() {
    bird = ReadyBird("MtnDew");
    body = bird->GetComponent<Rigidbody2D>();
    scene.slingshot->BirdThrown.Subscribe([this](SlingShot& sender) {
      EXPECT_EQ(&sender, scene.slingshot);
      ++thrown;
    });
  }
  SceneObject* bird;
  Rigidbody2D* body;
  int thrown = 0;
};

TEST_F(SlingShotTest, WaitingBirdIsHeldWithTheBigRadiusAndTheBandsDrawnToIt) {
  EXPECT_EQ(bird->Position(), ThrowScene::Middle);
  EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->Radius, 0.5f);
  LineRenderer* band = scene.slingshot->SlingshotLineRenderer1.Get();
  EXPECT_TRUE(band->Enabled());
  EXPECT_EQ(band->SortingLayerName, "Foreground");
  EXPECT_EQ(band->GetPosition(0), Vec3(-0.3f, 1, 0));
  EXPECT_EQ(band->GetPosition(1), ThrowScene::Middle);
  EXPECT_EQ(scene.slingshot->SlingshotMiddle(), ThrowScene::Middle);
}

TEST_F(SlingShotTest, OnlyAPressOnOrNearTheDrawnBirdStartsAPull) {
  Press({2, 1});  // off the bird
  Drag({-1, 1});
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  EXPECT_EQ(bird->Position(), ThrowScene::Middle);
  Lift({-1, 1});
  Press({0.4f, 1});  // inside the waiting radius of 0.5, outside the flying one of 0.25
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  Frames(1);  // held: the pull takes it from here
  EXPECT_NEAR(bird->Position().x, 0.4f, 1e-5f) << "pressed on its body, the bird is under the finger";
  PullAndRelease(ThrowScene::Middle.XY());
  Frames(10);
  ASSERT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);

  // 72 pixels a unit (size 5 on 720 pixels): the grab radius of 40 pixels reaches 0.556 from
  // the bird's centre, past its body. Pressed there, the bird comes no further than its
  // radius towards the finger, so letting go at once slides it back.
  const float near = ThrowScene::Middle.x + 0.54f;
  Press({near, 1});
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  Frames(1);
  EXPECT_NEAR(bird->Position().x, near - 0.04f, 1e-4f);
  Drag({near - 1, 1});
  EXPECT_NEAR(bird->Position().x, near - 1.04f, 1e-4f) << "it keeps its distance as it is pulled";
  Drag({near, 1});
  Lift({near, 1});
  Frames(10);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  EXPECT_EQ(thrown, 0);
  Press({near + 0.05f, 1});  // out of reach
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
}

TEST_F(SlingShotTest, TheBirdFollowsThePointerWithinMaxPull) {
  struct Case {
    Vec2 pointer;
    Vec2 bird;
  } cases[] = {
      {{-3, 1}, {-1.5f, 1}},        // 3 units left: held at MaxPull on the same ray
      {{0, -2}, {0, -0.5f}},        // straight down
      {{-1.5f, 1}, {-1.5f, 1}},     // exactly MaxPull: under the pointer
      {{-0.6f, 0.2f}, {-0.6f, 0.2f}},
  };
  Press(ThrowScene::Middle.XY());
  for (const auto& c : cases) {
    Drag(c.pointer);
    EXPECT_NEAR(bird->Position().x, c.bird.x, 1e-4f) << c.pointer.x << "," << c.pointer.y;
    EXPECT_NEAR(bird->Position().y, c.bird.y, 1e-4f) << c.pointer.x << "," << c.pointer.y;
  }
  // The bands are drawn before the bird moves, so they reach it in the next frame.
  Frames(1);
  EXPECT_EQ(scene.slingshot->SlingshotLineRenderer1->GetPosition(1), bird->Position());
  EXPECT_EQ(scene.slingshot->SlingshotLineRenderer2->GetPosition(1), bird->Position());
}

TEST_F(SlingShotTest, APointerAtNoPlaceOrPastAnyWorldNeverTakesTheBirdOutOfReach) {
  // Screen points a driver could give: so far off that the distance to the bird overflows a
  // float, or no number at all. The first is held at MaxPull on its ray; the second leaves
  // the bird where the last good point put it.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    Vec2 screen;
    bool moves;  // to MaxPull, on the ray towards the point
  } cases[] = {
      {{-3e38f, 360}, true},
      {{3e38f, -3e38f}, true},
      {{nan, 360}, false},
      {{nan, nan}, false},
  };
  const Vec3 m = ThrowScene::Middle;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    Press(m.XY());
    Drag({-0.6f, 0.2f});
    const Vec3 before = bird->Position();
    scene.input->QueuePointer(PointerAction::Move, c.screen);
    Frames(1);
    const Vec3 at = bird->Position();
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    if (c.moves) {
      EXPECT_NEAR((at - m).Magnitude(), scene.slingshot->MaxPull, 1e-3f);
      EXPECT_GT((at.x - m.x) * c.screen.x, 0) << "on the side the point is";
    } else {
      EXPECT_EQ(at, before);
    }
    Lift(at.XY());
    ASSERT_TRUE(std::isfinite(body->Velocity().x) && std::isfinite(body->Velocity().y));
    bird = ReadyBird("MtnDew");  // a fresh bird on the slingshot for the next case
    body = bird->GetComponent<Rigidbody2D>();
  }
}

TEST_F(SlingShotTest, AShortPullSlidesTheBirdBackAndDoesNotThrow) {
  PullAndRelease({-0.99f, 1});  // 1.0 or less: not a throw
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  EXPECT_TRUE(Tween::IsTweening(bird));
  EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->Radius, ThrowScene::BirdRadius);
  EXPECT_FALSE(scene.slingshot->TrajectoryLineRenderer->Enabled());
  Frames(10);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  EXPECT_EQ(bird->Position(), ThrowScene::Middle);
  EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->Radius, 0.5f);
  EXPECT_TRUE(body->IsKinematic);
  EXPECT_EQ(thrown, 0);
  PullAndRelease({-1.2f, 1});  // and it can be pulled again, now far enough
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::BirdFlying);
  EXPECT_EQ(thrown, 1);
}

TEST_F(SlingShotTest, ALongPullThrowsWithTheSquareOfThePull) {
  scene.camera->Owner().SetPosition({3, 0, -10});
  Frames(1);  // drawn there
  // Camera moved: press where the bird is in world terms.
  PullAndRelease({-1.5f, 1});
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::BirdFlying);
  EXPECT_NEAR(body->Velocity().x, 22.5f, 1e-3f);  // ThrowSpeed 10 x 1.5 x 1.5, towards the middle
  EXPECT_NEAR(body->Velocity().y, 0, 1e-3f);
  EXPECT_FALSE(body->IsKinematic);
  EXPECT_EQ(thrown, 1);
  EXPECT_FALSE(scene.slingshot->SlingshotLineRenderer1->Enabled());
  EXPECT_FALSE(scene.slingshot->TrajectoryLineRenderer->Enabled());
  EXPECT_FALSE(scene.pauseButton->ActiveSelf());
  EXPECT_EQ(scene.cameraController->StartingPosition, Vec3(3, 0, -10));
  EXPECT_NEAR(scene.slingshot->TimeSinceThrown, Time::SinceStart(), 1e-6f);
  EXPECT_EQ(bird->GetComponent<Bird>()->State, BirdState::Thrown);
  Frames(30);
  EXPECT_EQ(thrown, 1);  // once per throw
  EXPECT_GT(bird->Position().x, 5);
}

TEST_F(SlingShotTest, PreviewFollowsTheBallisticPathUntilItMeetsSomething) {
  LineRenderer* preview = scene.slingshot->TrajectoryLineRenderer.Get();
  auto onPath = [&](int k) {
    const Vec2 p0 = bird->Position().XY();
    const float d = (ThrowScene::Middle.XY() - p0).Magnitude();
    const Vec2 v = (ThrowScene::Middle.XY() - p0) * (10 * d);
    const float t = Time::FixedDeltaTime() * k * 10;
    const Vec2 expected = p0 + v * t + scene.physics->Gravity() * (0.5f * t * t);
    EXPECT_NEAR(preview->GetPosition(k).x, expected.x, 1e-3f) << k;
    EXPECT_NEAR(preview->GetPosition(k).y, expected.y, 1e-3f) << k;
  };
  // Straight up, nothing in the way: all fifteen points, 140 physics steps ahead.
  Press(ThrowScene::Middle.XY());
  Drag({0, -1.3f});
  ASSERT_TRUE(preview->Enabled());
  ASSERT_EQ(preview->PositionCount(), 15);
  EXPECT_EQ(preview->GetPosition(0), Vec3(bird->Position().x, bird->Position().y, 0));
  for (int k : {1, 7, 14}) onPath(k);

  // A flat throw comes down on the ground: the arc ends where it first meets it.
  Drag({-1.2f, 0.5f});
  const int count = preview->PositionCount();
  ASSERT_GT(count, 2);
  ASSERT_LT(count, 15);
  for (int k = 1; k < count - 1; ++k) onPath(k);
  const Vec3 end = preview->GetPosition(count - 1);
  EXPECT_NE(scene.physics->OverlapPoint(end.XY()), nullptr);
  EXPECT_EQ(scene.physics->OverlapPoint(preview->GetPosition(count - 2).XY()), nullptr);
  // The thrown bird follows the preview until it meets something: compare 10 steps on.
  Lift({-1.2f, 0.5f});
  const Vec3 first = preview->GetPosition(1);
  for (int i = 0; i < 1000 && bird->Position().x < first.x; ++i) Frames(1, Time::FixedDeltaTime());
  EXPECT_NEAR(bird->Position().y, first.y, 0.15f);
}

TEST_F(SlingShotTest, WhilePausedTheBirdCanBeNeitherGrabbedNorReleased) {
  scene.controller->Pause();
  Press(ThrowScene::Middle.XY());
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  scene.controller->UnPause();
  Lift(ThrowScene::Middle.XY());
  Press(ThrowScene::Middle.XY());
  Drag({-1.5f, 1});
  scene.controller->Pause();
  Lift({-1.5f, 1});
  Frames(5);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  EXPECT_EQ(thrown, 0);
  EXPECT_TRUE(scene.slingshot->TrajectoryLineRenderer->Enabled());  // the preview stays as it was
  scene.controller->UnPause();
  Frames(1);
  EXPECT_EQ(thrown, 1);
}

}  // namespace
