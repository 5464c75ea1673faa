// Birds in flight: the tap abilities on the first tap only, the cluster split, coming to
// rest and leaving; and the bird manager's row of a level's birds.
#include "game/physics/Bird.h"

#include <functional>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "platform/core/Random.h"
#include "platform/core/SceneLoader.h"

#include "tests/game/physics/ThrowTest.h"

namespace {

class BirdTest : public ThrowTest {
 protected:
  // The level's birds as the game hands them to the bird manager.
  BirdManager::Roster Roster() const { return GameManager::LevelBirds(*scene.level); }
  // A pooled bird past its first frame, as every bird of a level is before it is thrown.
  SceneObject* Take(const char* templateName) {
    SceneObject* bird = scene.pool->Instantiate(templateName);
    Frames(1);
    return bird;
  }
  // A bird of the kind flying freely at `velocity`, with no gravity so velocities stay put.
  SceneObject* Flying(const char* templateName, Vec2 velocity) {
    SceneObject* bird = Take(templateName);
    bird->SetPosition({0, 3, 0});
    auto* body = bird->GetComponent<Rigidbody2D>();
    body->GravityScale = 0;
    bird->GetComponent<Bird>()->OnThrow();
    body->SetVelocity(velocity);
    return bird;
  }
  static Vec2 VelocityOf(SceneObject* o) { return o->GetComponent<Rigidbody2D>()->Velocity(); }
  static void ExpectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  }
};

TEST_F(BirdTest, SpeedUpWorksOnTheFirstTapOnly) {
  SceneObject* bird = Flying("Sanic", {6, 2});
  Frames(1);
  Tap();
  ExpectNear(VelocityOf(bird), {9, 3}, "first tap");
  Tap();
  ExpectNear(VelocityOf(bird), {9, 3}, "second tap");
}

// In flight the action button is the tap: the pad's A, Space or Enter, each pressed once.
TEST_F(BirdTest, TheActionButtonTapsLikeThePointer) {
  scene.input->QueuePadAdded();
  const struct {
    const char* what;
    std::function<void(Input&, bool)> press;
  } buttons[] = {
      {"A", [](Input& in, bool down) { in.QueuePadButton(PadButton::A, down); }},
      {"Space", [](Input& in, bool down) { in.QueueKey(PlayKey::Space, down, 0); }},
      {"Enter", [](Input& in, bool down) { in.QueueKey(PlayKey::Enter, down, 0); }},
  };
  for (const auto& b : buttons) {
    SceneObject* bird = Flying("Sanic", {6, 2});
    Frames(1);
    b.press(*scene.input, true);
    Frames(1);
    ExpectNear(VelocityOf(bird), {9, 3}, b.what);
    b.press(*scene.input, false);
    Frames(1);
    ExpectNear(VelocityOf(bird), {9, 3}, b.what);
    bird->SetActive(false);
  }
}

TEST_F(BirdTest, TapsBeforeTheThrowAndOnOtherKindsDoNothing) {
  SceneObject* waiting = ReadyBird("Sanic");
  Tap();
  EXPECT_EQ(waiting->GetComponent<Bird>()->State, BirdState::BeforeThrown);
  // The tap did not use the ability: after the throw the first tap still does.
  scene.slingshot->SetEnabled(false);
  waiting->GetComponent<Rigidbody2D>()->GravityScale = 0;
  waiting->GetComponent<Bird>()->OnThrow();
  waiting->GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
  Frames(1);
  Tap();
  ExpectNear(VelocityOf(waiting), {3, 0}, "speed-up after the throw");

  for (const char* kind : {"MtnDew", "Nuke"}) {
    SceneObject* bird = Flying(kind, {5, 1});
    Frames(1);
    Tap();
    ExpectNear(VelocityOf(bird), {5, 1}, kind);
    EXPECT_TRUE(bird->ActiveSelf()) << kind;
  }
}

TEST_F(BirdTest, ClusterSplitsIntoFannedCopiesOnTheFirstTap) {
  SceneObject* bird = Flying("Doritos", {4, -1});
  Frames(1);
  Tap();
  EXPECT_FALSE(bird->ActiveSelf());
  const Vec3 at = bird->Position();  // where it was split, after this frame's step
  std::vector<SceneObject*> copies;
  for (const Ref<SceneObject>& c : scene.pool->PooledObjects(4))
    if (c->ActiveInHierarchy()) copies.push_back(c.Get());
  ASSERT_EQ(copies.size(), 3u);
  const Vec2 expected[] = {{4, -1}, {4, 1}, {4, 3}};
  for (size_t i = 0; i < copies.size(); ++i) {
    ExpectNear(VelocityOf(copies[i]), expected[i], "copy velocity");
    EXPECT_NEAR(copies[i]->Position().x, at.x, 1e-4f);
    EXPECT_EQ(copies[i]->GetComponent<Bird>()->State, BirdState::Replica);
    EXPECT_FALSE(copies[i]->GetComponent<Rigidbody2D>()->IsKinematic);
  }
  EXPECT_EQ(scene.cameraController->BirdToFollow.Get(), copies[2]);
  Tap();  // the copies have no ability, and the parent is gone
  size_t active = 0;
  for (const Ref<SceneObject>& c : scene.pool->PooledObjects(4)) active += c->ActiveInHierarchy();
  EXPECT_EQ(active, 3u);
}

TEST_F(BirdTest, ThrownBirdsLeaveAFixedTimeAfterFirstComingToRest) {
  struct Case {
    const char* kind;
    bool replica;
    float restTime;
  } cases[] = {{"MtnDew", false, Bird::ThrownRestTime}, {"Cluster", true, Bird::ReplicaRestTime}};
  for (const auto& c : cases) {
    SceneObject* bird = Take(c.kind);
    bird->SetPosition({-5, 0, 0});
    auto* component = bird->GetComponent<Bird>();
    if (c.replica) component->OnReplica();
    else component->OnThrow();
    auto* body = bird->GetComponent<Rigidbody2D>();
    body->IsKinematic = true;  // hold it still: at rest from the next frame on
    body->SetVelocity({0, 0});
    Frames(1);
    const double restedAt = Time::Now().Time();
    body->SetVelocity({3, 0});  // moving again changes nothing
    while (bird->ActiveSelf() && Time::Now().Time() < restedAt + 10) Frames(1);
    EXPECT_NEAR(Time::Now().Time() - restedAt, c.restTime, 1.5 / 60) << c.kind;
  }
}

TEST_F(BirdTest, ABirdThrownOntoTheGroundComesToRestAndLeaves) {
  ReadyBird("MtnDew");
  SceneObject* bird = scene.slingshot->BirdToThrow.Get();
  PullAndRelease({-1.2f, 1.6f});  // a low throw
  Frames(60 * 15);
  EXPECT_FALSE(bird->ActiveSelf()) << "still at " << bird->Position().x << "," << bird->Position().y;
  EXPECT_EQ(bird->GetComponent<TrailRenderer>()->PositionCount(), 0);
}

TEST_F(BirdTest, ABombExplodesWhereItComesToRestNotOnImpact) {
  SceneObject* bomb = ReadyBird("Nuke");
  PullAndRelease({-1.1f, 1});  // low and flat, into the second brick
  auto* body = bomb->GetComponent<Rigidbody2D>();
  bool touchedDown = false;
  Vec3 restedAt;
  for (int i = 0; i < 60 * 20 && scene.ActiveBlasts() == 0; ++i) {
    Frames(1);
    touchedDown |= bomb->Position().y < ThrowScene::GroundY + ThrowScene::BirdRadius + 0.05f;
    // Until it rests, no blast: the impact with the ground alone sets nothing off. (The
    // blast may push it on again afterwards.)
    if (restedAt != Vec3()) continue;
    if (body->Velocity().SqrMagnitude() > Bird::MinVelocity) EXPECT_EQ(scene.ActiveBlasts(), 0);
    else restedAt = bomb->Position();
  }
  EXPECT_TRUE(touchedDown);
  ASSERT_EQ(scene.ActiveBlasts(), 1);
  EXPECT_TRUE(bomb->ActiveSelf());  // it leaves only 3 s after coming to rest
  SceneObject* blast = nullptr;
  for (const Ref<SceneObject>& c : scene.pool->PooledObjects(5))
    if (c->ActiveInHierarchy()) blast = c.Get();
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(blast->Position().x, restedAt.x, 0.05f);
  EXPECT_NEAR(blast->Position().y, restedAt.y, 0.05f);
  Frames(60 * 4);
  EXPECT_FALSE(bomb->ActiveSelf());
}

TEST_F(BirdTest, ABombThatFallsIntoTheKillZoneDoesNotExplode) {
  SceneObject* bomb = Take("Nuke");
  bomb->SetPosition(ThrowScene::KillZone + Vec3(0, 4, 0));
  bomb->GetComponent<Bird>()->OnThrow();
  bomb->GetComponent<Rigidbody2D>()->SetVelocity({0, -1});
  for (int i = 0; i < 120 && bomb->ActiveSelf(); ++i) Frames(1);
  EXPECT_FALSE(bomb->ActiveSelf());
  Frames(60 * 5);
  EXPECT_EQ(scene.ActiveBlasts(), 0);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(BirdTest, ALevelsBirdsAreShuffledIntoARowAtTheSpawn) {
  scene.level->MtnDews = 1;
  scene.level->Sanics = 1;
  scene.level->Doritos = 2;
  EXPECT_EQ(BirdManager::GetLevelBirdCount(Roster()), 4);
  scene.birds->InstantiateBirds(Roster());
  auto& list = scene.birds->GetCurrentLevelBirds();
  ASSERT_EQ(list.size(), 4u);
  std::vector<std::string> kinds;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->Position(), ThrowScene::Spawn - Vec3(static_cast<float>(i), 0, 0));
    EXPECT_EQ(list[i]->GetComponent<Bird>()->State, BirdState::BeforeThrown);
    EXPECT_TRUE(list[i]->GetComponent<Rigidbody2D>()->IsKinematic);
    kinds.push_back(list[i]->Name());
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds, (std::vector<std::string>{"Doritos", "Doritos", "MtnDew", "Sanic"}));
  Frames(30);  // kinematic: they stay in the row
  EXPECT_EQ(list[3]->Position(), ThrowScene::Spawn - Vec3(3, 0, 0));

  std::vector<Ref<SceneObject>> taken = list;
  scene.birds->DeactivateAll();
  EXPECT_TRUE(list.empty());
  for (const auto& b : taken) EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(BirdTest, ALevelsBirdsInOrderLineUpAsListedWithoutAShuffle) {
  // The list decides: the counts beside it are not read, and no draw is made.
  scene.level->MtnDews = 5;
  scene.level->Birds = {BirdKind::Sanic, BirdKind::MtnDew, BirdKind::Doritos, BirdKind::Sanic, BirdKind::Nuke};
  EXPECT_EQ(BirdManager::GetLevelBirdCount(Roster()), 5);
  const Random::State before = Random::GetState();
  scene.birds->InstantiateBirds(Roster());
  EXPECT_EQ(Random::GetState().state, before.state);
  auto& list = scene.birds->GetCurrentLevelBirds();
  std::vector<std::string> kinds;
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->Position(), ThrowScene::Spawn - Vec3(static_cast<float>(i), 0, 0));
    kinds.push_back(list[i]->Name());
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"Sanic", "MtnDew", "Doritos", "Sanic", "Nuke"}));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(BirdTest, ALevelFilesBirdsInOrderAreReadByNameAndABadNameIsOneLine) {
  Host::StagedScene staged;
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadText(*host, R"({"objects": [{"name": "7", "components": [
      {"type": "Level", "Birds": ["Nuke", "MtnDew", "Doritos"]}]}]})", "good.json", staged, error))
      << error;
  const Level* level = staged.roots[0]->GetComponent<Level>();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->Birds, (std::vector<BirdKind>{BirdKind::Nuke, BirdKind::MtnDew, BirdKind::Doritos}));

  EXPECT_FALSE(SceneLoader::LoadText(*host, R"({"objects": [{"name": "7", "components": [
      {"type": "Level", "Birds": ["Nuke", "Pigeon"]}]}]})", "bad.json", staged, error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Birds[1]"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown BirdKind 'Pigeon'"), std::string::npos) << error;

  // Past the limit: one line, and the birds up to it.
  std::string many;
  for (size_t i = 0; i <= Level::MaxBirds; ++i) many += std::string(i ? "," : "") + "\"Sanic\"";
  SceneObject* crowded = host->LoadObjectText(R"({"name": "8", "components": [{"type": "Level", "Birds": [)" + many + "]}]}",
                                              "many.json", scene.level->Owner(), false);
  ASSERT_TRUE(crowded) << log.AllErrors();
  Frames(1);
  EXPECT_EQ(crowded->GetComponent<Level>()->Birds.size(), Level::MaxBirds);
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("401 birds are over the limit of 400; the first 400 are kept")) << log.AllErrors();
}

class BirdWithoutTemplateTest : public ThrowTest {
 protected:
  BirdWithoutTemplateTest() : ThrowTest({"MtnDew", "Sanic", "Doritos", "Cluster"}) {}
  BirdManager::Roster Roster() const { return GameManager::LevelBirds(*scene.level); }
};

TEST_F(BirdWithoutTemplateTest, AMissingTemplateLeavesItsBirdsOut) {
  scene.level->MtnDews = 1;
  scene.level->Nukes = 2;
  scene.birds->InstantiateBirds(Roster());
  auto& list = scene.birds->GetCurrentLevelBirds();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].Get());
  EXPECT_EQ(list[0]->Position(), ThrowScene::Spawn);
  EXPECT_EQ(log.errors, (std::vector<std::string>{"Object 'Nuke' is not assigned in ObjectPooler",
                                                  "Object 'Nuke' is not assigned in ObjectPooler"}));
}

}  // namespace
