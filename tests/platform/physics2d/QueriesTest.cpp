// Point and circle queries, the layer they ignore, and fast bodies against thin ones.
#include <algorithm>

#include "tests/platform/physics2d/Physics2DFixture.h"

using QueriesTest = Physics2DTest;

TEST_F(QueriesTest, PointQueryFindsTheColliderThereHonouringLayersAndTriggers) {
  SceneObject* back = host->CreateObject("Back");
  back->AddComponent<BoxCollider2D>()->Size = {10, 10};
  SceneObject* bird = Ball("Bird", {1, 1}, 0.5f);
  Body(bird).IsKinematic = true;
  SceneObject* hidden = host->CreateObject("Hidden");
  hidden->SetPosition({-3, 0});
  hidden->AddComponent<CircleCollider2D>();
  hidden->SetLayer(Physics2D::IgnoreQueriesLayer);
  SceneObject* zone = host->CreateObject("Zone");
  zone->SetPosition({20, 0});
  zone->AddComponent<CircleCollider2D>()->IsTrigger = true;

  // Where two overlap, the one that joined last: the bird over the backdrop.
  EXPECT_EQ(world->OverlapPoint({1.2f, 1.2f}), bird->GetComponent<Collider2D>());
  EXPECT_EQ(world->OverlapPoint({4, 4}), back->GetComponent<Collider2D>());
  EXPECT_EQ(world->OverlapPoint({1.45f, 1.45f}), back->GetComponent<Collider2D>());  // outside the circle
  EXPECT_EQ(world->OverlapPoint({30, 0}), nullptr);
  EXPECT_EQ(world->OverlapPoint({-3, 0}), back->GetComponent<Collider2D>());
  EXPECT_EQ(world->OverlapPoint({-3, 0}, 1u << Physics2D::IgnoreQueriesLayer), hidden->GetComponent<Collider2D>());
  EXPECT_EQ(world->OverlapPoint({20, 0}), zone->GetComponent<Collider2D>());
  world->QueriesHitTriggers = false;
  EXPECT_EQ(world->OverlapPoint({20, 0}), nullptr);
}

TEST_F(QueriesTest, PointQuerySeesObjectsMovedSinceTheLastStep) {
  SceneObject* bird = Ball("Bird", {0, 0}, 0.5f);
  Body(bird).IsKinematic = true;
  Steps(1);
  bird->SetPosition({5, 0, 0});
  EXPECT_EQ(world->OverlapPoint({5, 0}), bird->GetComponent<Collider2D>());
  EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);
}

TEST_F(QueriesTest, CircleQueryTestsShapesExactlyNotTheirBoxes) {
  // Each object's box meets the box of the circle (radius 5 at the origin); whether the
  // shape itself reaches into the circle is what counts.
  struct Case {
    const char* name;
    Vec2 position;
    float angle;
    bool inside;
  };
  const Case cases[] = {
      {"NearCorner", {3.9f, 3.9f}, 0, true},    // corner (3.4, 3.4): 4.81 from the centre
      {"FarCorner", {4.2f, 4.2f}, 0, false},    // corner (3.7, 3.7): 5.23
      {"TurnedAway", {4.1f, 4.1f}, 45, false},  // its nearest point is 5.09 away
      {"Touching", {5.5f, 0}, 0, true},         // side exactly on the circle
  };
  for (const Case& c : cases) {
    SceneObject* o = host->CreateObject(c.name);
    o->SetPosition(c.position);
    o->SetEulerAngles({0, 0, c.angle});
    o->AddComponent<BoxCollider2D>();
  }
  Ball("Ball", {4, -4}, 1.0f);      // centre 5.66 away, so its edge 4.66
  Ball("BallAway", {5, -5}, 1.0f);  // its edge 6.07 away
  host->CreateObject("Line")->AddComponent<EdgeCollider2D>()->Points = {{-6, 1}, {-1, 6}};      // 4.95 at its nearest
  host->CreateObject("LineAway")->AddComponent<EdgeCollider2D>()->Points = {{-7, 2}, {-2, 7}};  // 6.36
  std::vector<Collider2D*> hits;
  world->OverlapCircleAll({0, 0}, 5, hits);
  std::vector<std::string> names;
  for (Collider2D* h : hits) names.push_back(h->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"NearCorner", "Touching", "Ball", "Line"}));
}

TEST_F(QueriesTest, CircleQueryListsEachColliderOnceInJoiningOrderAndSkipsTheIgnoredLayer) {
  SceneObject* cup = host->CreateObject("Cup");  // cut into several pieces
  cup->AddComponent<PolygonCollider2D>()->Points = {{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}};
  SceneObject* b = Box("B", {0, 2});
  SceneObject* a = Box("A", {1, -1});
  SceneObject* hidden = Box("Hidden", {0, 1});
  hidden->SetLayer(Physics2D::IgnoreQueriesLayer);
  a->GetComponent<BoxCollider2D>()->Size = {2, 2};  // a change seen by the next query
  std::vector<Collider2D*> hits{nullptr, nullptr};  // cleared first
  world->OverlapCircleAll({0, 1}, 3, hits);
  std::vector<std::string> names;
  for (Collider2D* h : hits) names.push_back(h->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Cup", "B", "A"}));
  world->OverlapCircleAll({0, 1}, 3, hits, Physics2D::AllLayers);
  EXPECT_EQ(hits.size(), 4u);
  (void)b;
}

TEST_F(QueriesTest, BulletFlagKeepsAFastBallFromPassingAThinBody) {
  struct Case {
    bool bullet;
    bool passes;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    world->SetGravity({0, 0});
    SceneObject* wall = Box("Wall", {0, 0}, {0.1f, 4});
    SceneObject* ball = Ball("Ball", {-3, 0}, 0.1f);
    Body(ball).IsBullet = c.bullet;
    Body(ball).SetVelocity({90, 0});  // 1.8 units a step: far more than the wall is thick
    Steps(10);
    // The wall is pushed along when hit; what counts is which side of it the ball is on.
    EXPECT_EQ(ball->Position().x > wall->Position().x, c.passes) << "bullet " << c.bullet;
    host->Destroy(wall);
    host->Destroy(ball);
  }
}
