// The plain copy of a world: the same bodies, poses, velocities, settings and masses, so that
// what it does alone is what the world does.
#include <string>
#include <vector>

#include "platform/physics2d/PlainCopy2D.h"
#include "tests/platform/physics2d/Physics2DFixture.h"

using PlainCopy2DTest = Physics2DTest;

namespace {
std::vector<Vec2> WorldPositions(const std::vector<SceneObject*>& bodies) {
  std::vector<Vec2> out;
  for (const SceneObject* o : bodies) out.push_back(o->Position().XY());
  return out;
}
}  // namespace

// Taken in mid-flight, with nothing touching: each body goes on exactly as in the world.
TEST_F(PlainCopy2DTest, BodiesInFlightGoOnExactlyAsInTheWorld) {
  SceneObject* spun = Box("Spun", {0, 5}, {1, 0.5f});
  SceneObject* light = Ball("Light", {4, 5});
  SceneObject* floaty = Box("Floaty", {-4, 5});
  SceneObject* kinematic = Box("Kinematic", {8, 5});
  Body(spun).SetVelocity({1, 4});
  Body(spun).SetAngularVelocity(90);
  Body(light).Mass = 0.01f;
  Body(light).Drag = 2;
  Body(light).SetVelocity({-1, 2});
  Body(floaty).GravityScale = 0.25f;
  Body(floaty).FreezeRotation = true;
  Body(kinematic).IsKinematic = true;
  Body(kinematic).SetVelocity({0, 1});
  Steps(5);
  PlainCopy2D copy(*world);
  EXPECT_EQ(copy.DynamicBodies(), 3);  // the kinematic body is moved by nothing but its velocity
  const std::vector<SceneObject*> order = {spun, light, floaty, kinematic};
  std::vector<Vec2> positions;
  copy.Positions(positions);
  EXPECT_EQ(positions, (std::vector<Vec2>{spun->Position().XY(), light->Position().XY(), floaty->Position().XY()}));
  for (int i = 0; i < 30; ++i) {
    Steps(1);
    copy.Step(Step);
  }
  copy.Positions(positions);
  std::vector<Vec2> want = WorldPositions(order);
  want.pop_back();
  EXPECT_EQ(positions, want);
}

// Bodies that touch: the copy makes its contacts afresh, so it ends near the world, not on
// it; a world at rest is copied at rest.
TEST_F(PlainCopy2DTest, AHeavyBallPushingABoxEndsNearTheWorldAndAWorldAtRestStaysAtRest) {
  Ground();
  SceneObject* box = Box("Box", {0, 0.5f});
  SceneObject* ball = Ball("Ball", {-3, 0.5f});
  Body(ball).Mass = 20;  // a ball of 1 kg would stop at the box (at x = -1) and push it less
  const std::vector<SceneObject*> bodies = {box, ball};
  Steps(2);
  Body(ball).SetVelocity({4, 0});
  Steps(3);
  PlainCopy2D copy(*world);
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    copy.Step(Step);
  }
  std::vector<Vec2> positions;
  copy.Positions(positions);
  const std::vector<Vec2> want = WorldPositions(bodies);
  ASSERT_EQ(positions.size(), want.size());
  EXPECT_GT(want[1].x, 0);  // the ball went on behind the box it pushed
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(bodies[i]->Name());
    EXPECT_NEAR(positions[i].x, want[i].x, 0.05f);
    EXPECT_NEAR(positions[i].y, want[i].y, 0.05f);
  }

  Steps(600);
  PlainCopy2D resting(*world);
  EXPECT_EQ(resting.AwakeBodies(), 0);
  resting.Positions(positions);
  for (int i = 0; i < 10; ++i) resting.Step(Step);
  std::vector<Vec2> after;
  resting.Positions(after);
  EXPECT_EQ(after, positions);
}
