// The same throw into the same field gives the same scene, to the last bit: the bird, its
// split copies, the bomb's blast and every brick and pig end where they ended before.
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Random.h"
#include "sandbox/SandboxClasses.h"
#include "tests/common/TestHost.h"
#include "tests/common/ThrowScene.h"

namespace {

struct Outcome {
  uint64_t digest;
  Vec3 brick;
};

// Throws each kind in turn flat into the first brick, tapping in flight, and lets
// everything settle.
Outcome PlayThrows() {
  LogCapture log;
  Host host;
  ThrowScene scene(host);
  HeadlessDriver driver(host);
  driver.Run(1);
  for (const char* kind : {"Doritos", "Nuke", "Sanic", "MtnDew"}) {
    scene.Ready(scene.pool->Instantiate(kind));
    driver.Run(2);
    scene.input->QueuePointerAtWorld(PointerAction::Down, ThrowScene::Middle.XY());
    driver.Run(1);
    scene.input->QueuePointerAtWorld(PointerAction::Move, {-1.1f, 1.0f});
    driver.Run(1);
    scene.input->QueuePointerAtWorld(PointerAction::Up, {-1.1f, 1.0f});
    driver.Run(20);
    scene.input->QueuePointer(PointerAction::Down, {1200, 40});
    scene.input->QueuePointer(PointerAction::Up, {1200, 40});
    driver.RunFor(8);
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  return {SceneDigest(host), scene.bricks[0]->Position()};
}

TEST(ThrowDeterminismTest, TheSameThrowsGiveTheSameScene) {
  const Outcome first = PlayThrows();
  const Outcome second = PlayThrows();
  EXPECT_EQ(first.digest, second.digest);
  // The throws reached the tower: a digest of an untouched field would prove nothing.
  EXPECT_GT(Vec3::Distance(first.brick, Vec3(6, ThrowScene::GroundY + 0.5f, 0)), 0.2f)
      << first.brick.x << ", " << first.brick.y;
}

}  // namespace
