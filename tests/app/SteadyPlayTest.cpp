// Steady play takes no heap memory: a level thrown into once warms what play uses (pools,
// routine frames, lists), is retried as its Retry button retries it, and the same throw into
// it again, from the release until the level has come down and settled, allocates nothing.
// The counting allocator replaces operator new in this test's own program only.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/ScriptedPlayer.h"
#include "bench/AllocationCounter.h"
#include "game/flow/GameController.h"
#include "tests/app/GameSceneApp.h"

namespace {
// The benchmark's throw (bench_level --level N): hard enough to bring the level down.
constexpr Vec2 Pull{-3.0f, -2.2f};
// 30 s of game time at 1/60 s a frame: the tower falls, the effects end, the level settles.
constexpr int PlayFrames = 1800;

class SteadyPlayTest : public GameSceneApp, public ::testing::WithParamInterface<int> {
 protected:
  // Brings the bird up, throws it and counts the allocations of the frames after the release.
  uint64_t Throw(ScriptedPlayer& player) {
    EXPECT_TRUE(player.WaitForBird(900, 30));
    EXPECT_TRUE(player.Pull(Pull));
    player.Release();
    while (player.Busy()) EXPECT_TRUE(player.Step());
    const uint64_t before = AllocationCounter::Allocations();
    AllocationCounter::SetCounting(true);
    const bool stepped = player.Step(PlayFrames);
    AllocationCounter::SetCounting(false);
    EXPECT_TRUE(stepped);
    return AllocationCounter::Allocations() - before;
  }
};

TEST_P(SteadyPlayTest, ASecondThrowIntoTheLevelAllocatesNothing) {
  Start(GetParam());
  ScriptedPlayer player(*app);
  Throw(player);  // warms what play uses
  GameController* controller = GameController::Instance();
  ASSERT_NE(controller, nullptr);
  controller->RetryLevel();
  EXPECT_EQ(Throw(player), 0u) << "see where with: bench_level --level " << GetParam() << " --where 20";
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  // The count is live in this program: a nothing counted above is the game's.
  const uint64_t before = AllocationCounter::Allocations();
  AllocationCounter::SetCounting(true);
  auto probe = std::make_unique<uint64_t>(before);
  AllocationCounter::SetCounting(false);
  EXPECT_EQ(AllocationCounter::Allocations() - before, 1u) << *probe;
}

// The level that shows the most captions at once, and the end of the first episode.
INSTANTIATE_TEST_SUITE_P(Levels, SteadyPlayTest, ::testing::Values(12, 25));
}  // namespace
