// The play of one level on the throw field: the first tap, the birds coming to the slingshot,
// the settle rule, the camera's return and the end of the level, as the trace shows it, and
// the score counting from the first throw.
#include <algorithm>
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/physics/Health.h"
#include "game/state/ScoreKeeper.h"
#include "platform/core/Trace.h"
#include "platform/render/TextRenderer.h"
#include "platform/storage/Analytics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Widgets.h"
#include "tests/common/TestHost.h"
#include "tests/common/ThrowScene.h"

namespace {
class GameManagerTest : public HostTest {
 protected:
  GameManagerTest() {
    RegisterGameClasses();
    Trace::OpenSink([this](std::string_view line) {
      // The game's own machine; the slingshot's states are its own tests' business.
      if (line.find("\"machine\":\"game\"") != std::string_view::npos || line.find("\"type\":\"level\"") != std::string_view::npos)
        trace.emplace_back(line.substr(line.find("\"type\"")));
    });
    store = &host->AddSystem<SettingsStore>((dir.Path() / "settings.db").string());
    analytics = &host->AddSystem<Analytics>("");
    field = std::make_unique<ThrowScene>(*host);
    // The figure a destroyed piece shows, for the tests that score.
    SceneObject* figure = host->CreateTemplate("Score");
    figure->SetActive(false);
    figure->AddComponent<TextRenderer>();
    field->pool->ObjectTemplates.push_back({figure, 2});
    // The field's level "1" goes under a levels root, as the level manager expects.
    SceneObject* root = host->CreateObject("Levels");
    SceneObject* episode = host->CreateObject("Episode1", root);
    SceneObject* level = &field->level->Owner();
    level->SetParent(episode);
    field->pig->SetParent(level);
    for (SceneObject* b : field->bricks) b->SetParent(level);
    field->level->MtnDews = 3;
    levels = host->CreateObject("LevelManager")->AddComponent<LevelManager>();
    levels->LevelsRoot = root;
    manager = field->controller->Owner().GetComponent<GameManager>();
    Frames(1);
    levels->SetCurrentLevel(1);
  }
  ~GameManagerTest() override { Trace::Close(); }

  void Tap(Vec2 screen = {900, 100}) {
    field->input->QueuePointer(PointerAction::Down, screen);
    Frames(1);
    field->input->QueuePointer(PointerAction::Up, screen);
    Frames(1);
  }
  // Waits for the bird to arrive, pulls it by `offset` from the wait point and lets go.
  void Throw(Vec2 offset) {
    for (int i = 0; i < 600 && GameManager::CurrentGameState() != GameState::Playing; ++i) Frames(1);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Playing);
    SceneObject* bird = field->slingshot->BirdToThrow.Get();
    ASSERT_NE(bird, nullptr);
    field->input->QueuePointerAtWorld(PointerAction::Down, bird->Position().XY());
    Frames(1);
    field->input->QueuePointerAtWorld(PointerAction::Move, ThrowScene::Middle.XY() + offset);
    Frames(2);
    field->input->QueuePointerAtWorld(PointerAction::Up, ThrowScene::Middle.XY() + offset);
    Frames(1);
  }
  // Runs until `done` holds, for at most `maxFrames`.
  template <class Done>
  void RunUntil(Done done, int maxFrames = 60 * 30) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
  }
  // Runs until the state machine has decided after a throw: the next bird is on the
  // slingshot, or the level is over.
  void UntilDecided(int maxFrames = 60 * 30) {
    int i = 0;
    while (i++ < maxFrames && GameManager::CurrentGameState() == GameState::Playing) Frames(1);
    while (i++ < maxFrames && GameManager::CurrentGameState() != GameState::Playing && manager->Enabled()) Frames(1);
  }

  TempDir dir;
  std::vector<std::string> trace;
  SettingsStore* store;
  Analytics* analytics;
  std::unique_ptr<ThrowScene> field;
  LevelManager* levels;
  GameManager* manager;
};

TEST_F(GameManagerTest, ThreeMissesLoseTheLevelStepByStep) {
  field->controller->OpenLevel();
  ASSERT_EQ(field->birds->GetCurrentLevelBirds().size(), 3u);
  Frames(5);
  EXPECT_EQ(GameManager::CurrentGameState(), GameState::Start) << "nothing happens before the first tap";
  Tap();
  for (int bird = 0; bird < 3; ++bird) {
    Throw({-1.5f, 1.0f});  // a high lob that falls short of the tower
    UntilDecided();
  }
  Frames(2);
  EXPECT_FALSE(manager->Enabled());
  const std::vector<std::string> expected = {
      R"("type":"state","machine":"game","state":"Start"})",
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",
      R"("type":"state","machine":"game","state":"Playing"})",
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",  // settled
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",  // the next bird comes
      R"("type":"state","machine":"game","state":"Playing"})",
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",
      R"("type":"state","machine":"game","state":"Playing"})",
      R"("type":"state","machine":"game","state":"BirdMovingToSlingshot"})",
      R"("type":"state","machine":"game","state":"Lost"})",
      R"("type":"level","level":1,"result":"lost"})",
  };
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(store->GetInt("Level.001.StarsCount"), 0) << "a loss stores nothing";
  EXPECT_EQ(analytics->EventCount(), 0u) << "and sends nothing";
}

TEST_F(GameManagerTest, TheLastPigGoneWinsOnce) {
  field->controller->OpenLevel();
  Tap();
  Throw({-1.5f, 1.0f});
  field->pig->SetActive(false);  // as if the throw had destroyed it
  UntilDecided();
  Frames(3);
  EXPECT_EQ(GameManager::CurrentGameState(), GameState::Won);
  EXPECT_FALSE(manager->Enabled());
  EXPECT_EQ(store->GetInt("Level.001.StarsCount"), 1);
  EXPECT_EQ(analytics->EventCount(), 1u);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), R"("type":"level","level":1,"result":"won"})");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), R"("type":"level","level":1,"result":"won"})"), 1);
}

// However late the last pig dies, the level is won at the next still frame: at once while the
// next bird comes to the slingshot, waits there or is pulled; in flight, once the throw ends.
// The bird not thrown earns its bonus and never reaches the slingshot.
TEST_F(GameManagerTest, TheLastPigDyingInEveryStateWinsTheLevel) {
  auto* keeper = field->controller->Owner().AddComponent<ScoreKeeper>();
  enum class Dies { WhileComing, WhileWaiting, WhilePulled, InFlight };
  const struct Case {
    const char* name;
    Dies when;
    GameState state;  // the state the pig dies in
  } cases[] = {{"the second bird coming", Dies::WhileComing, GameState::BirdMovingToSlingshot},
               {"the second bird waiting", Dies::WhileWaiting, GameState::Playing},
               {"the second bird pulled", Dies::WhilePulled, GameState::Playing},
               {"the first bird flying", Dies::InFlight, GameState::Playing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    levels->RetryLevel();
    Tap();
    Throw({-1.5f, 1.0f});  // a lob that falls short: the pig lives through the throw
    if (c.when != Dies::InFlight) {
      RunUntil([&] { return manager->CurrentBirdIndex() == 1; });  // the camera is back
      if (c.when != Dies::WhileComing) RunUntil([] { return GameManager::CurrentGameState() == GameState::Playing; });
    }
    if (c.when == Dies::WhilePulled) {
      field->input->QueuePointerAtWorld(PointerAction::Down, ThrowScene::Middle.XY());
      Frames(1);
      field->input->QueuePointerAtWorld(PointerAction::Move, ThrowScene::Middle.XY() + Vec2{-1, 0});
      Frames(2);
      ASSERT_EQ(field->slingshot->SlingshotState, SlingshotState::UserPulling);
    }
    ASSERT_EQ(GameManager::CurrentGameState(), c.state);
    ASSERT_EQ(manager->CurrentBirdIndex(), c.when == Dies::InFlight ? 0 : 1);
    const float died = Time::SinceStart();
    trace.clear();
    field->pig->SetActive(false);
    RunUntil([&] { return !manager->Enabled(); });
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Won);
    if (c.when == Dies::InFlight) {
      EXPECT_GT(Time::SinceStart() - field->slingshot->TimeSinceThrown, GameManager::SettleTime);
    } else {
      EXPECT_LT(Time::SinceStart() - died, 0.05f) << "won at the first still frame";
      EXPECT_EQ(trace.front(), R"("type":"state","machine":"game","state":"Won"})");
    }
    EXPECT_EQ(field->controller->LastScore(), 2 * keeper->UnusedBirdBonus) << "two of the three birds not thrown";
    field->input->QueuePointer(PointerAction::Up, {0, 0});
    Frames(240);  // longer than the second bird's way to the slingshot
    EXPECT_EQ(GameManager::CurrentGameState(), GameState::Won);
    EXPECT_FALSE(field->slingshot->Enabled());
    EXPECT_FALSE(field->slingshot->TrajectoryLineRenderer->Enabled()) << "no preview left over from the pull";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), R"("type":"level","level":1,"result":"won"})"), 1);
  }
}

// Retried from the pause panel while the first bird is on its way: the old move ends there,
// and the new attempt starts from the whole row, the first bird the one the slingshot takes.
TEST_F(GameManagerTest, RetryWhileABirdComesStartsFromTheWholeRow) {
  field->controller->OpenLevel();
  Tap();
  Frames(20);
  ASSERT_EQ(GameManager::CurrentGameState(), GameState::BirdMovingToSlingshot);
  field->controller->Pause();
  field->controller->RetryLevel();
  ASSERT_EQ(GameManager::CurrentGameState(), GameState::Start);
  const auto& row = field->birds->GetCurrentLevelBirds();
  ASSERT_EQ(row.size(), 3u);
  std::vector<Vec3> lined;
  for (const Ref<SceneObject>& bird : row) lined.push_back(bird->Position());
  Frames(240);  // longer than the old move would have taken
  EXPECT_EQ(GameManager::CurrentGameState(), GameState::Start);
  EXPECT_FALSE(field->slingshot->Enabled());
  for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i]->Position(), lined[i]) << "bird " << i << " left the row";
  Tap();
  Throw({-1.5f, 1.0f});
  EXPECT_EQ(field->slingshot->SlingshotState, SlingshotState::BirdFlying);
  EXPECT_EQ(field->cameraController->BirdToFollow.Get(), row[0].Get());
}

TEST_F(GameManagerTest, TheThrowEndsOnlyAfterSevenSecondsOfStillness) {
  field->controller->OpenLevel();
  Tap();
  Throw({-1.5f, 1.0f});
  const float released = field->slingshot->TimeSinceThrown;
  field->slingshot->BirdToThrow->SetActive(false);  // nothing moves from here on
  float stillAt = 0;
  while (GameManager::CurrentGameState() == GameState::Playing) {
    stillAt = Time::SinceStart();
    Frames(1);
  }
  const float decided = Time::SinceStart();
  EXPECT_GT(decided - released, GameManager::SettleTime);
  EXPECT_LE(stillAt - released, GameManager::SettleTime + 1e-4f) << "the frame before was not yet over seven seconds";
}

TEST_F(GameManagerTest, SettleTestCountsEveryActiveBodyAtTheThreshold) {
  struct Case {
    Vec2 velocity;
    bool still;
  };
  Frames(1);
  for (const Case& c : {Case{{0, 0}, true}, Case{{0.2f, 0.1f}, false} /* 0.05 counts as moving */,
                        Case{{0.15f, 0.15f}, true}, Case{{0, -0.3f}, false}}) {
    field->pig->GetComponent<Rigidbody2D>()->SetVelocity(c.velocity);
    EXPECT_EQ(GameManager::BricksBirdsPigsStoppedMoving(), c.still) << c.velocity.x << "," << c.velocity.y;
  }
  field->pig->SetActive(false);
  EXPECT_TRUE(GameManager::BricksBirdsPigsStoppedMoving()) << "an inactive pig keeps nobody waiting";
  EXPECT_TRUE(GameManager::AllPigsDestroyed());
}

// The settle test looks only at the bodies the 2D world says may move; frame by frame it
// must agree with a look at every tagged body, also after game code changes the scene.
TEST_F(GameManagerTest, TheSettleTestAgreesWithALookAtEveryBodyFrameByFrame) {
  auto everyBodyStill = [this] {
    std::vector<SceneObject*> all, tagged;
    for (const auto& bird : field->birds->GetCurrentLevelBirds())
      if (bird.Get()) all.push_back(bird.Get());
    host->FindAllWithTag("Pig", tagged);
    all.insert(all.end(), tagged.begin(), tagged.end());
    host->FindAllWithTag("Brick", tagged);
    all.insert(all.end(), tagged.begin(), tagged.end());
    for (SceneObject* o : all) {
      const auto* body = o->ActiveInHierarchy() ? o->GetComponent<Rigidbody2D>() : nullptr;
      if (body && body->Velocity().SqrMagnitude() >= GameManager::MinVelocity) return false;
    }
    return true;
  };
  field->controller->OpenLevel();
  Tap();
  Throw({-1.5f, 0.3f});  // flat, into the bricks
  int listed = 0, still = 0, moving = 0;
  for (int frame = 0; frame < 900; ++frame) {
    if (frame == 500) field->bricks[0]->GetComponent<Rigidbody2D>()->SetVelocity({0, 2});  // a settled brick hops
    if (frame == 520) field->bricks[0]->SetActive(false);  // while in the air
    if (frame == 600) field->pig->SetPosition(field->pig->Position() + Vec3{0, 1, 0});  // dropped from higher
    ASSERT_EQ(GameManager::BricksBirdsPigsStoppedMoving(), everyBodyStill()) << "before frame " << frame;
    Frames(1);
    const bool want = everyBodyStill();
    ASSERT_EQ(GameManager::BricksBirdsPigsStoppedMoving(), want) << "frame " << frame;
    listed += field->physics->MovingBodies() != nullptr;
    (want ? still : moving)++;
  }
  EXPECT_GT(listed, 800) << "the world could tell which bodies may move";
  EXPECT_GT(still, 100);
  EXPECT_GT(moving, 100);
}

TEST_F(GameManagerTest, BirdsComeAtHalfTheirDistanceInSeconds) {
  field->controller->OpenLevel();
  Tap();
  const float tapped = Time::SinceStart();
  SceneObject* bird = field->birds->GetCurrentLevelBirds()[0].Get();
  const float expected = (bird->Position() - ThrowScene::Middle).XY().Magnitude() / 2;
  while (GameManager::CurrentGameState() != GameState::Playing) Frames(1);
  EXPECT_NEAR(Time::SinceStart() - tapped, expected, 2.0f / 60);
  EXPECT_EQ(field->slingshot->BirdToThrow.Get(), bird);
  EXPECT_TRUE(field->slingshot->Enabled());
}

TEST_F(GameManagerTest, OpeningAgainSubscribesTheThrowOnce) {
  // The camera listens to the throw too, once, from its start.
  field->controller->OpenLevel();
  const size_t handlers = field->slingshot->BirdThrown.Count();
  EXPECT_EQ(handlers, 2u);
  field->controller->LeaveLevel();
  field->controller->OpenLevel();
  EXPECT_EQ(field->slingshot->BirdThrown.Count(), handlers);
  EXPECT_EQ(field->birds->GetCurrentLevelBirds().size(), 3u);
}

TEST_F(GameManagerTest, ALevelWithoutBirdsEndsLostAtTheFirstTap) {
  field->level->MtnDews = 0;
  field->controller->OpenLevel();
  Tap();
  Frames(2);
  EXPECT_TRUE(log.HasError("no bird 1 to bring to the slingshot"));
  EXPECT_EQ(trace.back(), R"("type":"level","level":1,"result":"lost"})");
}
}  // namespace

TEST_F(GameManagerTest, AWinAddsTheUnusedBirdsAndEarnsStarsByTheLevelsScores) {
  auto* keeper = field->controller->Owner().AddComponent<ScoreKeeper>();
  field->level->TwoStarScore = 20000;
  field->level->ThreeStarScore = 30000;
  struct Case {
    int destroyedPigs;  // scored before the first throw settles
    int64_t score;      // with two birds left of three, 20 000 of bonus
    int stars;
    int kept;           // the best so far
  } cases[] = {{0, 20000, 2, 2}, {1, 25000, 2, 2}, {2, 30000, 3, 3}, {0, 20000, 2, 3}};
  for (const auto& c : cases) {
    levels->RetryLevel();
    Tap();
    Throw({-1.5f, 1.0f});
    for (int i = 0; i < c.destroyedPigs; ++i) keeper->Award("Pig", 26);
    field->pig->SetActive(false);
    UntilDecided();
    Frames(3);
    ASSERT_EQ(GameManager::CurrentGameState(), GameState::Won);
    EXPECT_EQ(field->controller->LastScore(), c.score);
    EXPECT_EQ(field->controller->LastStars(), c.stars);
    EXPECT_EQ(store->GetInt("Level.001.StarsCount"), c.kept);
  }
}

TEST_F(GameManagerTest, TheScoreCountsFromTheFirstThrowOfEachAttempt) {
  auto* keeper = field->controller->Owner().AddComponent<ScoreKeeper>();
  Text* shown = host->CreateObject("ScoreText")->AddComponent<Text>();
  keeper->ScoreText = shown;
  // As the level opens a heavy block held up high drops onto a pane of glass and breaks it;
  // a stone stands beside them for a later drop.
  SceneObject* level = &field->level->Owner();
  std::vector<SceneObject*> pieces;
  auto piece = [&](const char* name, Vec2 at, Vec2 size, float health) {
    SceneObject* o = host->CreateObject(name);
    o->SetActive(false);
    o->SetTag("Brick");
    o->SetPosition({at.x, at.y, 0});
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>()->Size = size;
    o->AddComponent<Health>()->StartHealth = health;
    o->SetParent(level);
    pieces.push_back(o);
    return o;
  };
  SceneObject* glass = piece("Glass", {3, ThrowScene::GroundY + 0.5f}, {0.5f, 1}, 3);
  SceneObject* block = piece("Block", {3, 3}, {1, 0.5f}, 1000);
  piece("Stone", {4.5f, ThrowScene::GroundY + 0.5f}, {0.5f, 1}, 1000);
  auto figures = [this] {
    int n = 0;
    for (size_t i = 0; i < field->pool->ObjectTemplates.size(); ++i)
      if (field->pool->ObjectTemplates[i].Template->Name() == "Score")
        for (const Ref<SceneObject>& copy : field->pool->PooledObjects(i)) n += copy->ActiveInHierarchy();
    return n;
  };
  auto healthLeft = [&pieces] {
    double sum = 0;
    for (SceneObject* o : pieces)
      if (o->ActiveSelf()) sum += std::max(0.0f, o->GetComponent<Health>()->StartHealth);
    return sum;
  };

  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 0) {
      levels->RetryLevel();
    } else {
      // Retried from the pause panel in the middle of the attempt.
      field->controller->Pause();
      field->controller->RetryLevel();
    }
    Frames(150);
    EXPECT_FALSE(glass->ActiveSelf()) << "attempt " << attempt << ": the pieces still take their damage";
    EXPECT_EQ(keeper->Score(), 0) << "attempt " << attempt << ": the level settling is not the player's doing";
    EXPECT_EQ(shown->Value, "SCORE 0") << "attempt " << attempt;
    EXPECT_EQ(figures(), 0) << "attempt " << attempt << ": the broken glass shows no points";

    Tap();
    Throw({-1.5f, 1.0f});
    ASSERT_TRUE(keeper->Counting());
    // The block dropped again, onto the stone this time: what it knocks off scores.
    const double before = healthLeft();
    block->SetPosition({4.5f, 3, 0});
    block->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    block->GetComponent<Rigidbody2D>()->SetAngularVelocity(0);
    Frames(150);
    const double knocked = before - healthLeft();
    ASSERT_GT(knocked, 10) << "attempt " << attempt << ": the drop hit the stone";
    EXPECT_NEAR(static_cast<double>(keeper->Score()), knocked * keeper->PointsPerDamage, 1.0) << "attempt " << attempt;
    EXPECT_EQ(shown->Value, "SCORE " + ScoreKeeper::Format(keeper->Score())) << "attempt " << attempt;
  }
}
