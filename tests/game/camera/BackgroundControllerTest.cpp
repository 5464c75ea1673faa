// Episode backgrounds switched when a level opens, and parallax layers that follow the main
// camera sideways by a fraction of its movement.
#include <string>

#include "game/GameClasses.h"
#include "game/camera/BackgroundController.h"
#include "game/camera/ParallaxScrolling.h"
#include "game/flow/GameController.h"
#include "platform/render/Camera.h"
#include "tests/common/TestHost.h"

namespace {

// Three episodes' scenery; "Sun" is listed under episodes 1 and 2, episode 4 has no record.
const char* BackgroundScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameController"}]},
  {"name": "Scenery", "components": [{"type": "BackgroundController", "Episodes": [
      {"Episode": 1, "Background": ["Sky/Day", "Sky/Sun", "Hills/Green"]},
      {"Episode": 2, "Background": ["Sky/Night", "Sky/Sun"]},
      {"Episode": 3, "Background": ["Hills/Sand"]}]}]},
  {"name": "Sky", "children": [{"name": "Day"}, {"name": "Night"}, {"name": "Sun"}]},
  {"name": "Hills", "children": [{"name": "Green"}, {"name": "Sand"}]}
]})";

class BackgroundTest : public HostTest {
 protected:
  BackgroundTest() {
    RegisterGameClasses();
    EXPECT_TRUE(host->LoadScene(dir.Write("scenery.json", BackgroundScene))) << log.AllErrors();
    Frames(1);
  }
  // The scenery objects shown, in a fixed order.
  std::string Shown() {
    std::string shown;
    for (const char* path : {"Sky/Day", "Sky/Night", "Sky/Sun", "Hills/Green", "Hills/Sand"})
      if (host->FindAny(path)->ActiveSelf()) shown += std::string(shown.empty() ? "" : " ") + path;
    return shown;
  }
  // As a level opens: the game controller says which episode's scenery it has.
  void Open(int episode) {
    GameController* game = GameController::Instance();
    game->SetCurrentEpisode(episode);
    BackgroundController::Instance()->ShowEpisode(game->SceneryEpisode());
  }
  TempDir dir;
};

TEST_F(BackgroundTest, TheCurrentEpisodeDecidesWhatIsShown) {
  struct Case {
    int episode;
    const char* shown;
  } cases[] = {
      {2, "Sky/Night Sky/Sun"},
      {1, "Sky/Day Hills/Green"},  // Sun: see below
      {3, "Hills/Sand"},
      {4, ""},  // no record: no background at all
  };
  for (const auto& c : cases) {
    Open(c.episode);
    EXPECT_EQ(Shown(), c.shown) << "episode " << c.episode;
  }
}

TEST_F(BackgroundTest, AnObjectUnderTwoEpisodesEndsAsTheLaterRecordSays) {
  Open(1);
  EXPECT_FALSE(host->FindAny("Sky/Sun")->ActiveSelf());  // episode 2's record hides it again
  Open(2);
  EXPECT_TRUE(host->FindAny("Sky/Sun")->ActiveSelf());
}

// ---- parallax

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
