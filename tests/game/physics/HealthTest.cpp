// Damage by contacts, the damaged look, removal, hanging objects, the kill zone and
// restoring a level's objects on activation.
#include <cmath>

#include "game/state/ScoreKeeper.h"
#include "platform/render/TextRenderer.h"
#include "platform/tween/Tween.h"
#include "tests/game/DamageScene.h"

using HealthTest = DamageTest;

TEST_F(HealthTest, ContactsCostSevenAndAHalfPerUnitOfTheOtherBodysSpeed) {
  MlgMasterRace::MlgEnabled = true;
  struct Case {
    Vec2 velocity;
    float health;    // after the hit
    bool damaged;    // the damaged look shows
  };
  // With the defaults (70, threshold 50); the look is judged on the health before the hit.
  const Case cases[] = {
      {{2, 0}, 55, false},
      {{0, -3}, 32.5f, false},  // now at or below the threshold, but the look waits
      {{0, 0}, 32.5f, true},    // a body at rest costs nothing, yet this hit shows it
      {{3, 4}, -5, true},       // speed 5
  };
  SceneObject* brick = Target("Brick", "Brick", {0, 0}, [](Health& h) { h.DamagedSprite = Cracked; });
  for (const Case& c : cases) {
    Hit(brick, c.velocity);
    EXPECT_FLOAT_EQ(HealthOf(brick).StartHealth, c.health);
    EXPECT_EQ(Look(brick), c.damaged ? Cracked : Intact) << "after the hit leaving " << c.health;
  }
  MlgMasterRace::MlgEnabled = false;
}

TEST_F(HealthTest, ThresholdAndZeroAreInclusive) {
  MlgMasterRace::MlgEnabled = true;
  SceneObject* atThreshold = Target("A", "Brick", {0, 0}, [](Health& h) {
    h.StartHealth = 50;
    h.DamagedSprite = Cracked;
  });
  Hit(atThreshold, {0, 0});
  EXPECT_EQ(Look(atThreshold), Cracked);
  SceneObject* toZero = Target("B", "Pig", {3, 0}, [](Health& h) { h.StartHealth = 15; });
  Hit(toZero, {2, 0});
  EXPECT_FLOAT_EQ(HealthOf(toZero).StartHealth, 0);
  EXPECT_EQ(Active("Hitmark").size(), 1u);  // reported destroyed
}

TEST_F(HealthTest, FakeContentKeepsTheIntactLookAndNoSpriteMeansNone) {
  SceneObject* brick = Target("Brick", "Brick", {0, 0}, [](Health& h) {
    h.StartHealth = 40;
    h.DamagedSprite = Cracked;
  });
  Hit(brick, {1, 0});
  EXPECT_EQ(Look(brick), Intact);  // the switch is off until remote settings turn it on
  MlgMasterRace::MlgEnabled = true;
  SceneObject* plain = Target("Plain", "Brick", {3, 0}, [](Health& h) { h.StartHealth = 40; });
  Hit(plain, {1, 0});
  EXPECT_EQ(Look(plain), Intact);
  MlgMasterRace::MlgEnabled = false;
}

TEST_F(HealthTest, SceneryAndIndestructibleObjectsTakeNoDamage) {
  world->SetGravity({0, -9.81f});
  SceneObject* ground = host->CreateObject("Ground");
  ground->SetPosition({0, -0.5f});
  ground->AddComponent<BoxCollider2D>()->Size = {20, 1};
  // Dropped from a little height and sliding along the ground: the ground has no body.
  SceneObject* brick = Target("Brick", "Brick", {0, 1});
  Body(brick).SetVelocity({3, 0});
  Steps(60);
  EXPECT_FLOAT_EQ(HealthOf(brick).StartHealth, 70);
  // A bird thrown at it does damage.
  Mover("Bird", "Bird", {-3, 0.5f}, {12, 0})->GetComponent<Rigidbody2D>()->GravityScale = 0;
  Steps(60);
  EXPECT_LT(HealthOf(brick).StartHealth, 70);

  SceneObject* rock = Target("Rock", "Brick", {10, 0}, [](Health& h) { h.Destroyable = false; });
  Hit(rock, {20, 0});
  EXPECT_FLOAT_EQ(HealthOf(rock).StartHealth, 70);
}

TEST_F(HealthTest, DestroyedObjectIsReportedAtOnceAndRemovedWithSmokeAndATiltedScore) {
  SceneObject* pig = Target("Pig", "Pig", {2, 1}, [](Health& h) { h.StartHealth = 10; });
  Hit(pig, {2, 0});
  ASSERT_EQ(Active("Hitmark").size(), 1u);
  EXPECT_EQ(Active("Hitmark")[0]->Position(), Vec3(2, 1, 0));
  Steps(4);  // 0.08 s
  EXPECT_TRUE(pig->ActiveSelf());
  Steps(2);  // 0.12 s
  EXPECT_FALSE(pig->ActiveSelf());
  ASSERT_EQ(Active("Smoke").size(), 1u);
  ASSERT_EQ(Active("Score").size(), 1u);
  EXPECT_EQ(Active("Smoke")[0]->Position(), Vec3(2, 1, 0));
  SceneObject* score = Active("Score")[0];
  EXPECT_EQ(score->Position(), Vec3(2, 1, 0));
  const float tilt = score->Rotation().AngleZ();
  EXPECT_NEAR(tilt, std::round(tilt), 1e-3f);  // whole degrees
  EXPECT_GE(std::round(tilt), -10);
  EXPECT_LE(std::round(tilt), 9);
}

TEST_F(HealthTest, EveryContactWhileAwaitingRemovalReportsAgain) {
  SceneObject* brick = Target("Brick", "Brick", {0, 0}, [](Health& h) { h.StartHealth = 5; });
  Hit(brick, {1, 0});
  Hit(brick, {0, 0});
  EXPECT_EQ(Active("Hitmark").size(), 2u);
  Steps(10);
  EXPECT_FALSE(brick->ActiveSelf());
}

TEST_F(HealthTest, BlastDestroysWhateverHasHealthLeftAfterASlightlyLongerWait) {
  SceneObject* rock = Target("Rock", "Brick", {0, 0}, [](Health& h) { h.Destroyable = false; });
  HealthOf(rock).ExplodeObject();
  EXPECT_EQ(Active("Hitmark").size(), 1u);
  EXPECT_FLOAT_EQ(HealthOf(rock).StartHealth, 70);  // the health is not lowered
  Seconds(0.58f);
  EXPECT_TRUE(rock->ActiveSelf());
  Seconds(0.04f);
  EXPECT_FALSE(rock->ActiveSelf());

  SceneObject* gone = Target("Gone", "Pig", {3, 0}, [](Health& h) { h.StartHealth = 5; });
  Hit(gone, {1, 0});
  HealthOf(gone).ExplodeObject();  // already destroyed: nothing more
  EXPECT_EQ(Active("Hitmark").size(), 2u);
}

TEST_F(HealthTest, DamagedExplodingObjectBlastsAfterItsDelayOnTheNextContact) {
  SceneObject* barrel = Target("Barrel", "Brick", {0, 0}, [](Health& h) {
    h.Explode = true;
    h.StartHealth = 60;
  });
  Hit(barrel, {2, 0});  // 45: damaged, but this hit was judged at 60
  Seconds(2);
  EXPECT_TRUE(Active("EXPLOSION").empty());
  Hit(barrel, {0, 0});
  Seconds(1.4f);
  EXPECT_TRUE(Active("EXPLOSION").empty());
  Seconds(0.2f);  // 1.0 s delay, then the effect 0.5 s after the push
  ASSERT_EQ(Active("EXPLOSION").size(), 1u);
  EXPECT_EQ(Active("EXPLOSION")[0]->Position(), Vec3(0, 0, 0));
}

TEST_F(HealthTest, HangingObjectFallsOnlyWhenABirdPigOrBrickTouchesIt) {
  world->SetGravity({0, -9.81f});
  struct Case {
    const char* tag;
    bool falls;
  };
  float x = 0;
  for (const Case c : {Case{"Bird", true}, Case{"Pig", true}, Case{"Brick", true}, Case{"Untagged", false}}) {
    SceneObject* lamp = Target(std::string("Lamp") + c.tag, "Brick", {x, 3}, [](Health& h) { h.Gravity = false; });
    EXPECT_TRUE(Body(lamp).IsKinematic);
    EXPECT_TRUE(lamp->GetComponent<Collider2D>()->IsTrigger);
    Mover("Toucher", c.tag, {x, 6}, {0, 0});
    Steps(60);
    EXPECT_EQ(lamp->Position().y < 2, c.falls) << c.tag;
    EXPECT_EQ(Body(lamp).IsKinematic, !c.falls) << c.tag;
    x += 5;
  }
}

TEST_F(HealthTest, ReactivationRestoresPoseHealthAndTheFirstLook) {
  MlgMasterRace::MlgEnabled = true;
  SceneObject* lamp = Target("Lamp", "Brick", {1, 2}, [](Health& h) {
    h.DamagedSprite = Cracked;
    h.Gravity = false;
  });
  lamp->SetEulerAngles({0, 0, 30});  // turned after creation, like a knocked brick
  Health& health = HealthOf(lamp);
  Hit(lamp, {4, 0});
  Hit(lamp, {1, 0});
  EXPECT_EQ(Look(lamp), Cracked);
  health.OnTriggerEnter2D(*Mover("Bird", "Bird", {9, 9}, {0, 0})->GetComponent<Collider2D>());
  EXPECT_FALSE(Body(lamp).IsKinematic);
  lamp->SetPosition({7, -3, 0});
  lamp->SetActive(false);
  lamp->SetActive(true);
  EXPECT_EQ(lamp->Position(), Vec3(1, 2, 0));
  EXPECT_NEAR(lamp->Rotation().AngleZ(), 0, 1e-4f);
  EXPECT_FLOAT_EQ(health.StartHealth, 70);
  EXPECT_EQ(Look(lamp), Intact);
  EXPECT_TRUE(Body(lamp).IsKinematic);
  EXPECT_TRUE(lamp->GetComponent<Collider2D>()->IsTrigger);
  Steps(1);
  EXPECT_EQ(Body(lamp).Velocity(), Vec2(0, 0));
  MlgMasterRace::MlgEnabled = false;
}

TEST_F(HealthTest, KillZoneRemovesBirdsPigsAndBricksAtOnceWithoutAReport) {
  world->SetGravity({0, -9.81f});
  SceneObject* zone = host->CreateObject("KillZone");
  zone->SetPosition({0, -5});
  auto* shape = zone->AddComponent<BoxCollider2D>();
  shape->Size = {40, 1};
  shape->IsTrigger = true;
  zone->AddComponent<Destroyer>();
  SceneObject* pig = Target("Pig", "Pig", {0, 0});
  SceneObject* bird = Mover("Bird", "Bird", {3, 0}, {0, 0});
  SceneObject* crate = Mover("Crate", "Untagged", {6, 0}, {0, 0});
  Steps(60);
  EXPECT_FALSE(pig->ActiveSelf());
  EXPECT_FALSE(bird->ActiveSelf());
  EXPECT_TRUE(crate->ActiveSelf());
  EXPECT_LT(crate->Position().y, -6);  // fell through
  EXPECT_TRUE(Active("Hitmark").empty());
  EXPECT_TRUE(Active("Smoke").empty());
  EXPECT_TRUE(Active("Score").empty());
}

TEST_F(HealthTest, ReactivatedLevelComesBackWholeAndAtRest) {
  world->SetGravity({0, -9.81f});
  SceneObject* ground = host->CreateObject("Ground");
  ground->SetPosition({0, -0.5f});
  ground->AddComponent<BoxCollider2D>()->Size = {20, 1};
  SceneObject* level = host->CreateObject("1");
  SceneObject* brick = Target("Brick", "Brick", {0, 0.5f});
  brick->SetParent(level);
  SceneObject* pig = Target("Pig", "Pig", {0, 1.5f});
  pig->SetParent(level);
  // The level is put away while the brick flies and the pig has been removed.
  Body(brick).SetVelocity({0, 12});
  Steps(10);
  pig->SetActive(false);
  level->SetActive(false);
  pig->SetActive(true);
  level->SetActive(true);
  // Back where they were built, at rest: nothing lands hard enough to hurt.
  EXPECT_EQ(brick->Position(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(Body(brick).Velocity(), Vec2(0, 0));
  Steps(60);
  // Settling on one another costs a trifle; a brick still flying up at 12 would kill the pig.
  EXPECT_NEAR(HealthOf(brick).StartHealth, 70, 0.5f);
  EXPECT_NEAR(HealthOf(pig).StartHealth, 70, 0.5f);
  EXPECT_TRUE(pig->ActiveSelf());
}

TEST_F(HealthTest, SceneFilesSetHealthAndTheKillZone) {
  TempDir dir;
  const std::string file = dir.Write("level.json", R"({
    "objects": [
      { "name": "Brick", "tag": "Brick", "components": [
        { "type": "Rigidbody2D" }, { "type": "BoxCollider2D" },
        { "type": "SpriteRenderer", "Sprite": { "File": "sprites/brick.png" } },
        { "type": "Health", "StartHealth": 30, "ChangeHealth": 10, "Explode": true, "ExplosionDelay": 0.5,
          "Gravity": false, "DamagedSprite": { "File": "sprites/brick-cracked.png", "Size": [1, 1] } } ] },
      { "name": "KillZone", "position": [0, -10], "components": [
        { "type": "BoxCollider2D", "Size": [40, 1], "IsTrigger": true }, { "type": "Destroyer" } ] },
      { "name": "Blast", "components": [ { "type": "Explosion", "Radius": 3, "Power": 9, "UpForce": 1 } ] }
    ] })");
  ASSERT_TRUE(host->LoadScene(file)) << log.AllErrors();
  Health& h = *host->Find("Brick")->GetComponent<Health>();
  EXPECT_EQ(h.StartHealth, 30);
  EXPECT_EQ(h.ChangeHealth, 10);
  EXPECT_TRUE(h.Explode);
  EXPECT_EQ(h.ExplosionDelay, 0.5f);
  EXPECT_EQ(h.DamagedSprite.File, "sprites/brick-cracked.png");
  EXPECT_TRUE(host->Find("Brick")->GetComponent<Rigidbody2D>()->IsKinematic);  // hanging
  EXPECT_NE(host->Find("KillZone")->GetComponent<Destroyer>(), nullptr);
  EXPECT_EQ(Explosion::Instance()->Radius, 3);
  EXPECT_EQ(Explosion::Instance()->Power, 9);
  EXPECT_EQ(Explosion::Instance()->UpForce, 1);
}

TEST_F(HealthTest, DestroyedObjectsScoreOnceAndShowTheirPointsOverWhereTheyWere) {
  host->AddSystem<Tween>();
  host->FindTemplate("Score")->AddComponent<TextRenderer>();
  auto* keeper = host->CreateObject("Game")->AddComponent<ScoreKeeper>();
  keeper->StartCounting();  // the level's first throw is made
  // Health knocked off scores 5 a point; a pig destroyed 5000, a brick 10 a point it started with.
  SceneObject* pig = Target("Pig", "Pig", {2, 1}, [](Health& h) { h.StartHealth = 10; });
  SceneObject* brick = Target("Brick", "Brick", {6, 1}, [](Health& h) { h.StartHealth = 60; });
  Hit(brick, {4, 0});  // 30 off
  EXPECT_EQ(keeper->Score(), 150);
  Hit(pig, {2, 0});  // 15 asked, 10 there
  Hit(pig, {2, 0});  // reported again while it waits, nothing more to take
  EXPECT_EQ(keeper->Score(), 150 + 50);
  Steps(10);
  EXPECT_FALSE(pig->ActiveSelf());
  EXPECT_EQ(keeper->Score(), 200 + 5000) << "destroyed once, scored once";
  ASSERT_EQ(Active("Score").size(), 1u) << "one figure for one pig";
  SceneObject* figure = Active("Score")[0];
  EXPECT_EQ(figure->GetComponent<TextRenderer>()->Value, "+5 000");
  Steps(10);
  EXPECT_GT(figure->Position().y, 1.1f) << "the figure drifts up";
  EXPECT_NEAR(figure->Position().x, 2, 1e-4f);

  Hit(brick, {8, 0});
  Steps(10);
  EXPECT_EQ(keeper->Score(), 5200 + 150 + 600);
  keeper->ResetScore();
  EXPECT_EQ(keeper->Score(), 0);
}

TEST_F(HealthTest, BeforeTheFirstThrowHitsAndRemovalsScoreNothingAndShowNoFigure) {
  host->AddSystem<Tween>();
  host->FindTemplate("Score")->AddComponent<TextRenderer>();
  auto* keeper = host->CreateObject("Game")->AddComponent<ScoreKeeper>();
  SceneObject* pig = Target("Pig", "Pig", {2, 1}, [](Health& h) { h.StartHealth = 10; });
  SceneObject* brick = Target("Brick", "Brick", {6, 1}, [](Health& h) { h.StartHealth = 60; });
  Hit(brick, {4, 0});
  Hit(pig, {2, 0});
  Steps(10);
  EXPECT_FLOAT_EQ(HealthOf(brick).StartHealth, 30) << "the damage is taken all the same";
  EXPECT_FALSE(pig->ActiveSelf()) << "and the pig is removed";
  EXPECT_EQ(keeper->Score(), 0);
  EXPECT_TRUE(Active("Score").empty()) << "no figure for points not given";

  keeper->StartCounting();
  Hit(brick, {2, 0});  // 15 off
  EXPECT_EQ(keeper->Score(), 75);
  keeper->ResetScore();  // a retry
  Hit(brick, {1, 0});
  EXPECT_EQ(keeper->Score(), 0) << "a retry starts uncounted again";
}

TEST_F(HealthTest, AnObjectBroughtBackBeforeItsRemovalStays) {
  // A level retried while a destroyed pig waits for its removal: the pig comes back whole.
  SceneObject* pig = Target("Pig", "Pig", {2, 1}, [](Health& h) { h.StartHealth = 10; });
  Hit(pig, {2, 0});
  pig->SetActive(false);
  pig->SetActive(true);
  Steps(40);
  EXPECT_TRUE(pig->ActiveSelf());
  EXPECT_FLOAT_EQ(HealthOf(pig).StartHealth, 10);
}
