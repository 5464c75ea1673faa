// Aiming with a gamepad or the keys: the rules on their own (the stick's dead zone, the pull
// held within the maximum pull whatever the stick or the keys say), then the slingshot aimed
// and thrown by the pad, and let go without a throw.
#include "game/physics/PadAim.h"

#include "game/physics/SlingShot.h"
#include "tests/game/physics/ThrowTest.h"

namespace {
constexpr float MaxPull = 1.5f;

TEST(PadAimTest, TheStickPlacesThePullWithinTheMaximumAndTheKeysMoveIt) {
  struct Case {
    const char* what;
    Vec2 stick;         // device axes, y down
    Vec2 keys;          // held for `frames` frames of 1/60 s after the stick
    int frames;
    Vec2 offset;        // the pull then
  } cases[] = {
      {"at rest: no pull", {0, 0}, {0, 0}, 1, {0, 0}},
      {"inside the dead zone: at rest", {0.2f, -0.1f}, {0, 0}, 1, {0, 0}},
      {"tilted back: that share of the maximum", {-0.8f, 0}, {0, 0}, 1, {-1.2f, 0}},
      {"the device's down is the world's down", {0, 0.5f}, {0, 0}, 1, {0, -0.75f}},
      {"full tilt: the maximum", {-1, 0}, {0, 0}, 1, {-1.5f, 0}},
      {"a square gate's corner is past the maximum: held on the ray", {-1, 1}, {0, 0}, 1, {-1.0607f, -1.0607f}},
      {"the arrows, a second: the key speed", {0, 0}, {-1, 0}, 60, {-1.5f, 0}},
      {"the arrows, half a second", {0, 0}, {0, -1}, 30, {0, -0.75f}},
      {"the arrows, two seconds: held at the maximum", {0, 0}, {-1, 0}, 120, {-1.5f, 0}},
      {"two arrows at once, two seconds: on the diagonal, at the maximum", {0, 0}, {-1, -1}, 120, {-1.0607f, -1.0607f}},
  };
  for (const Case& c : cases) {
    PadAim aim;
    aim.Move(PadAim::StickDirection(c.stick.x, c.stick.y), {}, 1 / 60.0f, MaxPull);
    for (int i = 0; i < c.frames && c.keys != Vec2{}; ++i) aim.Move({}, c.keys, 1 / 60.0f, MaxPull);
    EXPECT_NEAR(aim.Offset().x, c.offset.x, 1e-3f) << c.what;
    EXPECT_NEAR(aim.Offset().y, c.offset.y, 1e-3f) << c.what;
    EXPECT_LE(aim.Offset().Magnitude(), MaxPull + 1e-5f) << c.what;
  }
}

TEST(PadAimTest, LettingGoOfTheStickDropsThePullItPlacedButNotTheKeys) {
  PadAim aim;
  aim.Move({-1, 0}, {}, 1 / 60.0f, MaxPull);
  aim.Move({}, {}, 1 / 60.0f, MaxPull);
  EXPECT_EQ(aim.Offset(), Vec2{});
  aim.Move({}, {-1, 0}, 0.5f, MaxPull);
  aim.Move({}, {}, 1 / 60.0f, MaxPull);
  EXPECT_NEAR(aim.Offset().x, -0.75f, 1e-5f);
}

class PadSlingShotTest : public ThrowTest {
 protected:
  PadSlingShotTest() {
    bird = ReadyBird("MtnDew");
    scene.input->QueuePadAdded();
    scene.slingshot->BirdThrown.Subscribe([this](SlingShot&) { ++thrown; });
  }
  void Stick(float x, float y) {
    scene.input->QueuePadAxis(PadAxis::LeftX, x);
    scene.input->QueuePadAxis(PadAxis::LeftY, y);
    Frames(1);
  }
  void A(bool down) {
    scene.input->QueuePadButton(PadButton::A, down);
    Frames(1);
  }
  SceneObject* bird;
  int thrown = 0;
};

TEST_F(PadSlingShotTest, AFullTiltAndAThrowAsFarAsThePointersLongest) {
  A(true);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  Stick(-1, 0);
  Frames(1);
  EXPECT_NEAR(bird->Position().x, ThrowScene::Middle.x - 1.5f, 1e-5f);
  EXPECT_NEAR(bird->Position().y, ThrowScene::Middle.y, 1e-5f);
  EXPECT_TRUE(scene.slingshot->TrajectoryLineRenderer->Enabled());
  A(false);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::BirdFlying);
  EXPECT_EQ(thrown, 1);
  // The pointer's longest pull throws at ThrowSpeed 10 x 1.5 x 1.5: so does the pad's.
  EXPECT_NEAR(bird->GetComponent<Rigidbody2D>()->Velocity().x, 22.5f, 1e-3f);
}

TEST_F(PadSlingShotTest, TheStickLetBackWithoutAThrowPutsTheBirdBack) {
  Stick(-0.9f, 0);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  Stick(0, 0);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  EXPECT_EQ(bird->Position(), ThrowScene::Middle);
  EXPECT_FALSE(scene.slingshot->TrajectoryLineRenderer->Enabled());
  // A then: a grab at no pull, which slides back on its release.
  A(true);
  A(false);
  Frames(5);
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
}

TEST_F(PadSlingShotTest, TheArrowsPullAndSpaceThrows) {
  scene.input->QueueKey(PlayKey::Left, true, 0);
  Frames(1);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::UserPulling);
  Frames(90);  // a second and a half: the pull stops at the maximum
  scene.input->QueueKey(PlayKey::Left, false, 0);
  Frames(1);
  EXPECT_NEAR(bird->Position().x, ThrowScene::Middle.x - 1.5f, 1e-5f) << "let go of the arrow, the pull stays";
  EXPECT_EQ(thrown, 0);
  scene.input->QueueKey(PlayKey::Space, true, 0);
  Frames(1);
  scene.input->QueueKey(PlayKey::Space, false, 0);
  Frames(1);
  EXPECT_EQ(thrown, 1);
  EXPECT_NEAR(bird->GetComponent<Rigidbody2D>()->Velocity().x, 22.5f, 1e-3f);
}

TEST_F(PadSlingShotTest, WhilePausedThePadNeitherGrabsNorThrows) {
  scene.controller->Pause();
  A(true);
  Stick(-1, 0);
  EXPECT_EQ(scene.slingshot->SlingshotState, SlingshotState::Idle);
  EXPECT_EQ(bird->Position(), ThrowScene::Middle);
  scene.controller->UnPause();
}
}  // namespace
