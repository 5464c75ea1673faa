// Blasts: the force law, what is found and destroyed, the effect, and a pool without it.
#include "tests/game/DamageScene.h"

using ExplosionTest = DamageTest;

namespace {
// A body with a unit box collider at `at`; mass 1 so that a step changes its velocity by
// force * step.
SceneObject* Crate(Host& host, const std::string& name, Vec3 at) {
  SceneObject* o = host.CreateObject(name);
  o->SetPosition(at);
  o->AddComponent<Rigidbody2D>();
  o->AddComponent<BoxCollider2D>();
  return o;
}
}  // namespace

TEST_F(ExplosionTest, ForceFallsOffWithDistanceAndAddsAFixedUpwardPush) {
  struct Case {
    Vec3 at;
    float upForce;
    Vec2 force;  // what one step of the blast adds, in newtons
  };
  // Defaults: power 7, radius 5, uplift 2, so the upward push is (1 - 2/5) * 7 = 4.2.
  const Case cases[] = {
      {{2.5f, 0, 0}, 2, {3.5f, 4.2f}},
      {{0, 0, 0}, 2, {0, 4.2f}},           // at the centre: only the upward push
      {{5, 0, 0}, 2, {0, 4.2f}},           // exactly at the radius: no radial push
      {{5.4f, 0, 0}, 2, {-0.56f, 4.2f}},   // beyond it, its collider reaching in: pulled
      {{0, -2.5f, 0}, 5, {0, -3.5f}},      // uplift equal to the radius: no upward push
      {{0, 0, 0}, 7, {0, -2.8f}},          // uplift beyond the radius: pushed down
      {{0, 0, 2.5f}, 2, {0, 4.2f}},        // depth counts in the distance, not the direction
  };
  for (const Case& c : cases) {
    explosion->UpForce = c.upForce;
    SceneObject* crate = Crate(*host, "Crate", c.at);
    explosion->MakeExplosion({0, 0}, explosion->Power, explosion->Radius);
    Steps(2);  // the blast goes off after one frame, its forces act in the next step
    const Vec2 v = Body(crate).Velocity();
    EXPECT_NEAR(v.x, c.force.x * Step, 1e-5f) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    EXPECT_NEAR(v.y, c.force.y * Step, 1e-5f) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    crate->SetActive(false);
  }
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(ExplosionTest, EachColliderInTheCircleCountsAndOnlyItsOwnObjectsBody) {
  // Two colliders on one object: pushed twice and destroyed twice.
  SceneObject* twin = Target("Twin", "Brick", {2.5f, 0});
  twin->AddComponent<CircleCollider2D>()->Radius = 0.2f;
  // A collider whose body sits on its parent: neither pushed nor destroyed.
  SceneObject* cart = Target("Cart", "Brick", {-20, 0});
  SceneObject* wheel = host->CreateObject("Wheel", cart);
  wheel->SetPosition({-2, 0, 0});
  wheel->AddComponent<CircleCollider2D>();
  // Scenery with health (no body) is skipped, health and all.
  SceneObject* wall = host->CreateObject("Wall");
  wall->SetPosition({0, 2});
  wall->AddComponent<BoxCollider2D>();
  Health* wallHealth = wall->AddComponent<Health>();

  explosion->MakeExplosion({0, 0}, 7, 5);
  Steps(2);
  EXPECT_NEAR(Body(twin).Velocity().x, 2 * 3.5f * Step, 1e-5f);
  EXPECT_NEAR(Body(twin).Velocity().y, 2 * 4.2f * Step, 1e-5f);
  EXPECT_EQ(Body(cart).Velocity(), Vec2(0, 0));
  EXPECT_EQ(Active("Hitmark").size(), 2u);
  Seconds(0.7f);
  EXPECT_FALSE(twin->ActiveSelf());
  EXPECT_TRUE(cart->ActiveSelf());
  EXPECT_TRUE(wall->ActiveSelf());
  EXPECT_FALSE(wallHealth->IsInvoking());
}

TEST_F(ExplosionTest, EffectShowsHalfASecondAfterThePushWhereTheBlastWas) {
  explosion->MakeExplosion({3, 4}, 1.0f);
  Seconds(1.0f);
  ASSERT_TRUE(Active("EXPLOSION").empty());
  Seconds(0.48f);
  EXPECT_TRUE(Active("EXPLOSION").empty());
  Seconds(0.06f);
  ASSERT_EQ(Active("EXPLOSION").size(), 1u);
  EXPECT_EQ(Active("EXPLOSION")[0]->Position(), Vec3(3, 4, 0));
}

TEST_F(ExplosionTest, BlastsStartedCloseTogetherShareTheFreeEffectCopy) {
  explosion->MakeExplosion({1, 0}, 0.2f);
  Seconds(0.1f);
  explosion->MakeExplosion({-1, 0}, 0.2f);  // placed last: its centre wins
  Seconds(1.0f);
  ASSERT_EQ(Active("EXPLOSION").size(), 1u);
  EXPECT_EQ(Active("EXPLOSION")[0]->Position(), Vec3(-1, 0, 0));
}

TEST_F(ExplosionTest, WithoutAnEffectTemplateTheBlastStillPushesAndDestroys) {
  std::erase_if(pool->ObjectTemplates, [](const Pool& p) { return p.Template->Name() == "EXPLOSION"; });
  SceneObject* pig = Target("Pig", "Pig", {2.5f, 0});
  explosion->MakeExplosion({0, 0}, 7, 5);
  EXPECT_TRUE(log.HasError("EXPLOSION: [Explosion on 'Explosion'] the pool has no \"EXPLOSION\" template"))
      << log.AllErrors();
  Steps(2);
  EXPECT_NEAR(Body(pig).Velocity().x, 3.5f * Step, 1e-5f);
  Seconds(1);
  EXPECT_FALSE(pig->ActiveSelf());
}

TEST_F(ExplosionTest, BlastOfNoSizePushesNothing) {
  SceneObject* crate = Crate(*host, "Crate", {0, 0, 0});
  explosion->MakeExplosion({0, 0}, 7, 0);
  Steps(3);
  EXPECT_EQ(Body(crate).Velocity(), Vec2(0, 0));
  EXPECT_EQ(crate->Position(), Vec3(0, 0, 0));
}
