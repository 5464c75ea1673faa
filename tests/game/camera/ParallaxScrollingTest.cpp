// Parallax layers that follow the main camera sideways by a fraction of its movement.
#include "game/GameClasses.h"
#include "game/camera/ParallaxScrolling.h"
#include "platform/render/Camera.h"
#include "tests/common/TestHost.h"

namespace {

// Moves its object every frame, as the camera controller does.
class CameraMover : public Behaviour {
 public:
  static constexpr const char* ClassName = "ParallaxTestCameraMover";
  using Base = Behaviour;
  Vec3 Step;
  void OnUpdate() override { Owner().SetPosition(Owner().Position() + Step); }
};

class ParallaxTest : public HostTest {
 protected:
  ParallaxTest() {
    RegisterGameClasses();
    camera = host->CreateObject("Main Camera");
    camera->SetTag(Camera::MainCameraTag);
    camera->AddComponent<Camera>();
    camera->SetPosition({1, 2, -10});
  }
  SceneObject* Layer(float factor, Vec3 at = {}) {
    SceneObject* layer = host->CreateObject("Layer");
    layer->SetPosition(at);
    layer->AddComponent<ParallaxScrolling>()->ParallaxFactor = factor;
    return layer;
  }
  void MoveCamera(Vec3 by) {
    camera->SetPosition(camera->Position() + by);
    Frames(1);
  }
  SceneObject* camera = nullptr;
};

TEST_F(ParallaxTest, LayersFollowTheCamerasSidewaysMovementByTheirFactor) {
  struct Case {
    float factor, after8Right;
  } cases[] = {{4, 2}, {1, 8}, {2, 4}, {0.5f, 16}, {-4, -2}};
  for (const auto& c : cases) {
    SceneObject* layer = Layer(c.factor, {0, 3, 5});
    Frames(1);
    MoveCamera({8, 0, 0});
    EXPECT_NEAR(layer->Position().x, c.after8Right, 1e-4) << "factor " << c.factor;
    EXPECT_FLOAT_EQ(layer->Position().y, 3);
    EXPECT_FLOAT_EQ(layer->Position().z, 5);
    MoveCamera({-8, 0, 0});
    EXPECT_NEAR(layer->Position().x, 0, 1e-4) << "factor " << c.factor << ", back";
    host->Destroy(layer);
  }
}

TEST_F(ParallaxTest, VerticalAndDepthMovementLeaveTheLayerAlone) {
  SceneObject* layer = Layer(2, {4, 0, 0});
  Frames(1);
  MoveCamera({0, 5, 0});
  MoveCamera({0, 0, 3});
  EXPECT_FLOAT_EQ(layer->Position().x, 4);
  // Steps add up frame by frame: 3 frames of 2 units right move it 3 units.
  for (int i = 0; i < 3; ++i) MoveCamera({2, -1, 0});
  EXPECT_NEAR(layer->Position().x, 7, 1e-4);
}

TEST_F(ParallaxTest, TheLayerSeesWhereTheCameraEndsUpInTheFrame) {
  SceneObject* layer = Layer(4);
  Frames(1);
  // Added after the layer, so its every-frame step runs after the layer's would have.
  camera->AddComponent<CameraMover>()->Step = {2, 0, 0};
  Frames(2);
  EXPECT_NEAR(layer->Position().x, 1, 1e-4);
}

TEST_F(ParallaxTest, AZeroFactorIsReportedAndTheLayerStaysPut) {
  SceneObject* layer = Layer(0, {2, 0, 0});
  Frames(1);
  EXPECT_TRUE(log.HasError("ParallaxFactor is 0")) << log.AllErrors();
  MoveCamera({8, 0, 0});
  EXPECT_FLOAT_EQ(layer->Position().x, 2);
  EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
