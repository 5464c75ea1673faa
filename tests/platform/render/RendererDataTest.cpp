// What the renderers hold for drawing: line points, trail points aged by game time, and
// sprites loaded from content.
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "tests/common/TestHost.h"

namespace {

using RendererDataTest = HostTest;

TEST_F(RendererDataTest, LinePointsResizeAndRejectBadIndices) {
  auto* line = host->CreateObject("Band")->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {3, 4, 0});
  line->SetPositionCount(3);
  EXPECT_EQ(line->GetPosition(1), Vec3(3, 4, 0));
  EXPECT_EQ(line->GetPosition(2), Vec3());
  line->SetPosition(3, {1, 1, 1});
  EXPECT_TRUE(log.HasError("RENDER: [LineRenderer on 'Band'] SetPosition: point 3 is outside the 3 points"));
  EXPECT_EQ(line->PositionCount(), 3);
  line->SetPositionCount(-1);
  EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(RendererDataTest, TrailAddsPointsWhileEmittingAndAgesThemOut) {
  SceneObject* bird = host->CreateObject("Bird");
  auto* trail = bird->AddComponent<TrailRenderer>();
  trail->Time = 0.5f;
  trail->MinVertexDistance = 0.5f;
  Frames(1);
  EXPECT_EQ(trail->PositionCount(), 1);
  bird->SetPosition({0.2f, 0, 0});  // closer than MinVertexDistance: no new point
  Frames(1);
  EXPECT_EQ(trail->PositionCount(), 1);
  for (int i = 1; i <= 10; ++i) {
    bird->SetPosition({static_cast<float>(i), 0, 0});
    Frames(1);
  }
  // 0.5 s at 60 frames a second keeps the points of the last 30 frames, here all 11 moves.
  EXPECT_EQ(trail->PositionCount(), 11);
  Frames(40);  // standing still: old points age out, the one under the bird goes last
  EXPECT_EQ(trail->PositionCount(), 1);
  EXPECT_EQ(trail->Points().back().Position, Vec3(10, 0, 0));
  trail->Clear();
  EXPECT_EQ(trail->PositionCount(), 0);
  trail->SetEnabled(false);
  Frames(5);
  EXPECT_EQ(trail->PositionCount(), 0);
  trail->SetEnabled(true);
  trail->Emitting = false;
  Frames(5);
  EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(RendererDataTest, RenderersLoadFromContent) {
  RegisterRenderClasses();
  TempDir dir;
  std::string file = dir.Write("scene.json", R"({"objects": [{"name": "Pig", "components": [
      {"type": "SpriteRenderer", "Sprite": {"File": "sprites/pig.png", "Size": [1.5, 1]},
       "Color": [1, 0.5, 0.5], "SortingLayerName": "Foreground", "SortingOrder": 2},
      {"type": "LineRenderer", "Width": 0.2, "Positions": [[0, 0], [1, 2, 3]]}]}]})");
  ASSERT_TRUE(host->LoadScene(file)) << log.AllErrors();
  SceneObject* pig = host->Find("Pig");
  ASSERT_NE(pig, nullptr);
  auto* sprite = pig->GetComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->Sprite.File, "sprites/pig.png");
  EXPECT_EQ(sprite->Sprite.Size, Vec2(1.5f, 1));
  EXPECT_EQ(sprite->Color, (Color{1, 0.5f, 0.5f, 1}));
  EXPECT_EQ(sprite->SortingLayerName, "Foreground");
  EXPECT_EQ(sprite->SortingOrder, 2);
  auto* line = pig->GetComponent<LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Positions, (std::vector<Vec3>{{0, 0, 0}, {1, 2, 3}}));
}

}  // namespace
