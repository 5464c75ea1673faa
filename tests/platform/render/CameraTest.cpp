// The orthographic camera: conversions between screen pixels and world points, the aspect
// that follows the screen, and which camera counts as the main one.
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "tests/common/TestHost.h"

namespace {

class CameraTest : public HostTest {
 protected:
  CameraTest() {
    SceneObject* o = host->CreateObject("Main Camera");
    o->SetTag(Camera::MainCameraTag);
    o->SetPosition({2, 1, -10});
    cam = o->AddComponent<Camera>();
    cam->OrthographicSize = 5;
  }
  Camera* cam;
};

TEST_F(CameraTest, ConvertsBetweenScreenAndWorld) {
  // 1280 x 720 pixels, size 5: the view is 160/9 wide and 10 high around (2, 1).
  struct Case {
    Vec3 screen;
    Vec3 world;
  } cases[] = {
      {{640, 360, 0}, {2, 1, -10}},                     // centre
      {{0, 0, 0}, {2 - 80.0f / 9, 6, -10}},             // top left
      {{1280, 720, 0}, {2 + 80.0f / 9, -4, -10}},       // bottom right
      {{960, 540, 10}, {2 + 40.0f / 9, -1.5f, 0}},      // z is a distance in front
  };
  for (const auto& c : cases) {
    Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.y, c.world.y, 1e-4f) << c.screen.x << "," << c.screen.y;
    EXPECT_NEAR(w.z, c.world.z, 1e-4f);
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
  }
}

TEST_F(CameraTest, AspectFollowsTheScreenUntilSet) {
  EXPECT_FLOAT_EQ(cam->Aspect(), 16.0f / 9.0f);
  Screen::SetSize(800, 800);
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({800, 400, 0}).x, 7, 1e-5f);
  cam->SetAspect(2);
  EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({800, 400, 0}).x, 12, 1e-5f);
  cam->ResetAspect();
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
  Screen::SetSize(0, -3);  // a minimised window must not divide by zero
  EXPECT_EQ(Screen::Width(), 1);
  EXPECT_EQ(Screen::Height(), 1);
}

TEST_F(CameraTest, ScreenSizeIsResetForEachRun) {
  Screen::SetSize(100, 100);
  host.reset();
  host = std::make_unique<Host>();
  EXPECT_EQ(Screen::Width(), Screen::DefaultWidth);
  EXPECT_EQ(Screen::Height(), Screen::DefaultHeight);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneThenAnyEnabledOne) {
  Camera* other = host->CreateObject("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(), cam);
  cam->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), other);
  other->Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  cam->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), cam);
}

}  // namespace
