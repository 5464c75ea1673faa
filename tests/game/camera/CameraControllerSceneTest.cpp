// The camera controller as scene files set it up, and the lines it writes for settings it
// cannot work with.
#include <string>

#include "game/GameClasses.h"
#include "game/camera/CameraController.h"
#include "platform/render/Camera.h"
#include "tests/common/TestHost.h"

namespace {
class CameraSceneTest : public HostTest {
 protected:
  CameraSceneTest() { RegisterGameClasses(); }

  // A scene of a main camera with the given controller settings, bound markers at x -20 and
  // 40 and an effect container; started with one frame.
  CameraController* Load(const std::string& controllerSettings, bool withCamera = true) {
    const std::string camera = withCamera ? R"({ "type": "Camera", "OrthographicSize": 5 },)" : "";
    const std::string file = dir.Write("camera.json", R"({ "objects": [
      { "name": "Main Camera", "tag": "MainCamera", "position": [50, 1, -10], "components": [ )" + camera +
                                                          R"( { "type": "CameraController" )" + controllerSettings + R"( } ] },
      { "name": "Bounds", "children": [
        { "name": "Left", "position": [-20, 6] }, { "name": "Right", "position": [40, -6] } ] },
      { "name": "Effects" } ] })");
    if (!host->LoadScene(file)) return nullptr;
    Frames(1);
    return CameraController::Instance();
  }

  TempDir dir;
};

TEST_F(CameraSceneTest, SceneFilesSetZoomBoundsAndTheEffectContainer) {
  CameraController* c = Load(R"(, "MinZoom": 2.5, "MaxZoom": 35, "TopLeftBounds": "Bounds/Left",
      "BottomRightBounds": "Bounds/Right", "Animations": "Effects")");
  ASSERT_NE(c, nullptr) << log.AllErrors();
  EXPECT_EQ(c->MinZoom, 2.5f);
  EXPECT_EQ(c->MaxZoom, 35);
  EXPECT_EQ(c->TopLeftBounds.Get(), host->Find("Bounds/Left"));
  EXPECT_EQ(c->BottomRightBounds.Get(), host->Find("Bounds/Right"));
  EXPECT_EQ(c->Animations.Get(), host->Find("Effects"));
  // Placed right of the level, the camera is brought inside it on its first frame; before
  // the first throw it would come back to where the scene put it.
  const float h = 5 * Camera::Main()->Aspect();
  EXPECT_FLOAT_EQ(c->Owner().Position().x, 40 - h);
  EXPECT_EQ(c->StartingPosition, Vec3(50, 1, -10));
  EXPECT_FLOAT_EQ(host->Find("Effects")->LocalScale().y, 5 / 6.75f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(CameraSceneTest, SettingsItCannotWorkWithAreOneLineEach) {
  struct Case {
    const char* name;
    std::string settings;
    bool withCamera;
    const char* error;  // null: no error, only the open side noted
  } cases[] = {
      {"no camera", R"(, "TopLeftBounds": "Bounds/Left", "BottomRightBounds": "Bounds/Right")", false, "no Camera"},
      {"zoom limits crossed", R"(, "MinZoom": 8, "MaxZoom": 6, "TopLeftBounds": "Bounds/Left",
          "BottomRightBounds": "Bounds/Right")", true, "MinZoom 8.000000 exceeds MaxZoom 6.000000"},
      {"a side left open", R"(, "TopLeftBounds": "Bounds/Left")", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    ASSERT_NE(Load(c.settings, c.withCamera), nullptr) << log.AllErrors();
    if (c.error) {
      ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
      EXPECT_TRUE(log.HasError(c.error)) << log.AllErrors();
      EXPECT_TRUE(log.HasError("CAMERA: [CameraController on 'Main Camera']")) << log.AllErrors();
    } else {
      EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
    }
    Frames(10);  // and the game goes on without more lines
    EXPECT_EQ(log.errors.size(), c.error ? 1u : 0u) << log.AllErrors();
  }
}
}  // namespace
