// The scripted player: what it presses, in which frame, and that it presses nothing where
// there is nothing to press (a pull with no bird waiting, a click on a hidden element).
#include "app/ScriptedPlayer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/flow/GameController.h"
#include "game/physics/SlingShot.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "tests/common/TestHost.h"

namespace {
class ScriptedPlayerTest : public ::testing::Test {
 protected:
  // Level 1 of the test scene, open and waiting for the tap that brings its first bird.
  void SetUp() override {
    AppOptions o;
    o.headless = true;
    o.scene = std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/test.json";
    o.dataDir = (dir.Path() / "data").string();
    o.level = 1;
    app = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app->Start(error)) << error;
    player = std::make_unique<ScriptedPlayer>(*app);
    ASSERT_TRUE(player->WaitUntil(60, [](uint64_t f) { return f > 2; }));
  }
  // What the pointer did in each of the next `frames` frames: P pressed, H held, R released,
  // C pressed and released in the one frame, . nothing.
  std::string PointerFrames(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      EXPECT_TRUE(player->Step());
      const Input* input = Input::Find();
      const bool pressed = input->Pressed(), released = input->Released();
      out += pressed && released ? 'C' : pressed ? 'P' : released ? 'R' : input->Held() ? 'H' : '.';
    }
    return out;
  }

  TempDir dir;
  LogCapture log;
  std::unique_ptr<GameApp> app;
  std::unique_ptr<ScriptedPlayer> player;
};

TEST_F(ScriptedPlayerTest, NothingIsPressedWhereThereIsNothingToPress) {
  ASSERT_FALSE(player->BirdWaiting()) << "the first bird comes with the first tap";
  struct Case {
    const char* what;
    std::function<bool(ScriptedPlayer&)> act;
  };
  const Case cases[] = {
      {"a pull with no bird waiting", [](ScriptedPlayer& p) { return p.Pull({-1.2f, -0.4f}); }},
      {"a click on a hidden view", [](ScriptedPlayer& p) { return p.Click("Canvas/PauseView"); }},
      {"a click on a path with nothing there", [](ScriptedPlayer& p) { return p.Click("Canvas/GameView/Nothing"); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.act(*player)) << c.what;
    EXPECT_FALSE(player->Busy()) << c.what;
    EXPECT_EQ(PointerFrames(3), "...") << c.what;
  }
  EXPECT_FALSE(player->Shown("Canvas/PauseView"));
  EXPECT_EQ(SlingShot::Instance()->SlingshotState, SlingshotState::Idle);
}

TEST_F(ScriptedPlayerTest, APullPressesOnTheBirdDragsItAndLetsGoAfterTheDrag) {
  // The first tap brings the first bird, retapped while a panel may still take it.
  ASSERT_TRUE(player->WaitForBird(900, 10));
  SlingShot* slingshot = SlingShot::Instance();
  const Vec2 wait = slingshot->BirdWaitPosition.Get()->Position().XY();
  const Vec2 offset{-1.2f, -0.4f};
  ASSERT_TRUE(player->Pull(offset));
  player->Release();
  // The press takes the bird; the drag holds it for DragFrames; the release comes after.
  EXPECT_EQ(PointerFrames(1 + ScriptedPlayer::DragFrames), "PHH");
  EXPECT_EQ(slingshot->SlingshotState, SlingshotState::UserPulling);
  const Vec2 at = slingshot->BirdToThrow.Get()->Position().XY();
  EXPECT_NEAR(at.x, wait.x + offset.x, 0.02f);
  EXPECT_NEAR(at.y, wait.y + offset.y, 0.02f);
  EXPECT_TRUE(player->Busy());
  EXPECT_EQ(PointerFrames(1), "R");
  EXPECT_FALSE(player->Busy());
  EXPECT_EQ(slingshot->SlingshotState, SlingshotState::BirdFlying);
  EXPECT_FALSE(player->BirdWaiting());
}

TEST_F(ScriptedPlayerTest, AClickPressesAShownButtonAndReleasesItAsLateAsAsked) {
  ASSERT_TRUE(player->WaitForBird(900, 10));
  const GameController* game = GameController::Instance();
  // Quick, as the validator and the soak tap; held a frame, as the button walker clicks.
  ASSERT_TRUE(player->Click("Canvas/GameView/PauseBtn"));
  EXPECT_EQ(PointerFrames(2), "C.");
  EXPECT_TRUE(game->IsPaused());
  ASSERT_TRUE(player->Step(30));  // the panel comes in
  ASSERT_TRUE(player->TakesClicks("Canvas/PauseView"));
  ASSERT_TRUE(player->Click("Canvas/PauseView/Resume", 1));
  EXPECT_EQ(PointerFrames(3), "PR.");
  EXPECT_FALSE(game->IsPaused());
}

TEST_F(ScriptedPlayerTest, WaitsEndAtTheirLimitOrWhenTheWatcherSaysSo) {
  // No tap, no bird: the wait runs out after its frames rather than going on for ever.
  const uint64_t before = player->Frames();
  EXPECT_FALSE(player->WaitForBird(30, 0));
  EXPECT_EQ(player->Frames() - before, 31u);
  // A watcher that stops after the second frame ends a wait that would go on.
  int frames = 0;
  player->Watch([&frames] { return ++frames < 2; });
  EXPECT_FALSE(player->WaitForBird(900, 10));
  EXPECT_EQ(frames, 2);
  player->Watch({});
  EXPECT_TRUE(player->WaitForBird(900, 10));
}
}  // namespace
