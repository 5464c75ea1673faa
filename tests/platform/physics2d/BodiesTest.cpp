// Bodies: falling and resting, gravity, forces, teleports, rotation, activation, parents.
#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/physics2d/Physics2DFixture.h"

using BodiesTest = Physics2DTest;

TEST_F(BodiesTest, BoxFallsOntoGroundAndComesToRestOnTop) {
  Ground(0);
  SceneObject* box = Box("Box", {0, 3});
  Steps(150);
  // The fall of 2.5 units takes about 0.7 s and 150 steps are 3 s, which leaves time to settle. A
  // unit box on ground whose top is at 0 has its centre at 0.5.
  EXPECT_NEAR(box->Position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box->Position().x, 0, 1e-3f);
  EXPECT_NEAR(box->Rotation().AngleZ(), 0, 0.1f);
  EXPECT_LT(Body(box).Velocity().Magnitude(), 0.01f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

// Each expected value is gravity * scale * 0.02: -10 at scale 2 gives -0.4, and at scale 0 the
// ball stays at rest.
TEST_F(BodiesTest, OneStepChangesVelocityByGravityTimesScale) {
  struct Case {
    Vec2 gravity;
    float scale;
    Vec2 expected;  // velocity after one step from rest
  };
  const Case cases[] = {
      {{0, -10}, 1, {0, -0.2f}},
      {{0, -10}, 0, {0, 0}},
      {{0, -10}, 2, {0, -0.4f}},
      {{5, 0}, 1, {0.1f, 0}},
  };
  for (const Case& c : cases) {
    world->SetGravity(c.gravity);
    EXPECT_EQ(world->Gravity(), c.gravity);
    SceneObject* ball = Ball("Ball", {0, 10});
    Body(ball).GravityScale = c.scale;
    Steps(1);
    EXPECT_NEAR(Body(ball).Velocity().x, c.expected.x, 1e-5f) << "scale " << c.scale;
    EXPECT_NEAR(Body(ball).Velocity().y, c.expected.y, 1e-5f) << "scale " << c.scale;
    // The next case puts its ball at the same spot, so this one must be gone or the two would
    // overlap and push each other.
    host->Destroy(ball);
  }
}

TEST_F(BodiesTest, ForcesAreSummedAndAppliedOverTheNextStepOnly) {
  world->SetGravity({0, 0});
  SceneObject* box = Box("Box", {0, 0});
  Rigidbody2D& body = Body(box);
  body.Mass = 2;
  // Drag would eat into the spin, and the checks below count on it keeping its value over four
  // steps.
  body.AngularDrag = 0;
  Steps(1);
  body.AddForce({4, 0});
  body.AddForce({0, -1});
  body.AddTorque(1);
  Steps(1);
  // force / mass * step
  EXPECT_NEAR(body.Velocity().x, 4.0f / 2 * Step, 1e-6f);
  EXPECT_NEAR(body.Velocity().y, -1.0f / 2 * Step, 1e-6f);
  // A unit box of 2 kg has a moment of inertia of 2 * (1 + 1) / 12 about its centre.
  const float spin = 1.0f / (2.0f * 2.0f / 12.0f) * Step * RadToDeg;
  // Angular velocity is in degrees a second: a torque of 1 on an inertia of 1/3 gives 3 rad/s^2,
  // so 0.06 rad/s after one step, about 3.44 degrees.
  EXPECT_NEAR(body.AngularVelocity(), spin, 1e-3f);
  const Vec2 v = body.Velocity();
  // No force is added before these steps. Were the earlier ones still in effect, x would climb
  // from 0.04 to 0.16.
  Steps(3);
  EXPECT_EQ(body.Velocity(), v);
  EXPECT_NEAR(body.AngularVelocity(), spin, 1e-3f);
}

TEST_F(BodiesTest, KinematicBodyIgnoresGravityAndForcesButKeepsItsVelocity) {
  SceneObject* box = Box("Box", {0, 5});
  Rigidbody2D& body = Body(box);
  body.IsKinematic = true;
  body.SetVelocity({1, 0});
  body.AddForce({0, 100});
  // 50 steps are one second, so a speed of 1 carries the box from x = 0 to 1, while gravity and
  // the upward force leave y at 5.
  Steps(50);
  EXPECT_NEAR(box->Position().x, 1, 1e-4f);
  EXPECT_NEAR(box->Position().y, 5, 1e-6f);
  // Made dynamic again, it falls; the torque added in the same frame still counts.
  body.IsKinematic = false;
  body.AddTorque(5);
  Steps(1);
  EXPECT_LT(body.Velocity().y, 0);
  EXPECT_GT(body.AngularVelocity(), 0);
}

TEST_F(BodiesTest, MovingTheObjectTeleportsTheBodyAndKeepsItsVelocity) {
  world->SetGravity({0, 0});
  SceneObject* ball = Ball("Ball", {0, 0});
  Body(ball).SetVelocity({1, 0});
  Steps(10);
  EXPECT_NEAR(ball->Position().x, 0.2f, 1e-5f);
  ball->SetPosition({5, 5, 0});
  Steps(1);
  // One step at speed 1 from the new place: 5.02. A body still at its old place would have written
  // back about 0.22 instead.
  EXPECT_NEAR(ball->Position().x, 5 + Step, 1e-5f);
  EXPECT_NEAR(ball->Position().y, 5, 1e-6f);
  EXPECT_EQ(Body(ball).Velocity(), Vec2(1, 0));
}

// 90 degrees a second for 50 steps of 0.02 s makes a quarter turn, read both from the object and
// from the body; drag is off so that none of it is lost.
TEST_F(BodiesTest, SpinIsWrittenBackAsTheObjectsTurnAboutZ) {
  world->SetGravity({0, 0});
  SceneObject* box = Box("Box", {0, 0});
  Body(box).AngularDrag = 0;
  Body(box).SetAngularVelocity(90);
  Steps(50);
  EXPECT_NEAR(box->Rotation().AngleZ(), 90, 0.01f);
  EXPECT_NEAR(Body(box).Rotation(), 90, 0.01f);
}

TEST_F(BodiesTest, DeactivatedBodyNeitherMovesNorCollidesAndReturnsAtRest) {
  SceneObject* box = Box("Box", {0, 5});
  Steps(10);
  box->SetActive(false);
  const Vec3 at = box->Position();
  EXPECT_FALSE(Body(box).InWorld());
  // A ball dropped through where the box hangs passes it.
  SceneObject* ball = Ball("Ball", {0, 8}, 0.25f);
  Steps(60);
  EXPECT_EQ(box->Position(), at);
  // In 1.2 s the ball falls about 7 units, to near y = 1. Had it landed on the box it would lie
  // 0.75 above the box's centre, half the box plus its own radius.
  EXPECT_LT(ball->Position().y, at.y - 1);

  box->SetPosition({3, 2, 0});
  box->SetActive(true);
  // The box was falling at nearly 2 units a second when it was switched off; that speed is
  // dropped, not resumed.
  EXPECT_EQ(Body(box).Velocity(), Vec2(0, 0));
  Steps(1);
  EXPECT_NEAR(box->Position().x, 3, 1e-5f);
  // From rest: gravity's step of speed, and a fall of between half and all of g * step^2
  // (the solver's sub-steps move it part of the way at each speed on the way).
  EXPECT_NEAR(Body(box).Velocity().y, -9.81f * Step, 1e-5f);
  // In numbers, the fall in this one step lies between about 0.00196 and 0.00392.
  EXPECT_LT(box->Position().y, 2 - 0.5f * 9.81f * Step * Step);
  EXPECT_GE(box->Position().y, 2 - 9.81f * Step * Step);
}

TEST_F(BodiesTest, VelocitySetWhileOutOfTheWorldIsKeptForItsReturn) {
  world->SetGravity({0, 0});
  SceneObject* ball = Ball("Ball", {0, 0});
  ball->SetActive(false);
  // Unlike the speed a body had on leaving, one set while it is out must survive the return, so
  // the order here matters: deactivate, set, activate.
  Body(ball).SetVelocity({2, 0});
  ball->SetActive(true);
  Steps(1);
  EXPECT_EQ(Body(ball).Velocity(), Vec2(2, 0));
  EXPECT_NEAR(ball->Position().x, 2 * Step, 1e-6f);
}

TEST_F(BodiesTest, ColliderMovesWithTheNearestAncestorsBody) {
  Ground(0);
  SceneObject* cart = host->CreateObject("Cart");
  cart->SetPosition({0, 3});
  auto* body = cart->AddComponent<Rigidbody2D>();
  // The wheel sits a unit to the side of the cart. If the pair could turn, the cart's height would
  // no longer follow from the wheel's offset.
  body->FreezeRotation = true;
  SceneObject* wheel = host->CreateObject("Wheel", cart);
  wheel->SetLocalPosition({1, -1, 0});
  auto* wheelShape = wheel->AddComponent<CircleCollider2D>();
  wheelShape->Radius = 0.25f;
  SceneObject* post = host->CreateObject("Post");
  post->SetPosition({5, 3});
  auto* postShape = post->AddComponent<BoxCollider2D>();
  Steps(150);
  EXPECT_EQ(wheelShape->AttachedRigidbody(), body);
  EXPECT_EQ(postShape->AttachedRigidbody(), nullptr);
  // The cart rests on its wheel: wheel centre 0.25 above the ground, cart 1 above that.
  EXPECT_NEAR(cart->Position().y, 1.25f, 0.02f);
  EXPECT_NEAR(wheel->Position().y, 0.25f, 0.02f);
  EXPECT_EQ(post->Position(), Vec3(5, 3, 0));  // scenery stays put
}

TEST_F(BodiesTest, SameSceneRunsTheSameTwice) {
  auto run = [this](std::vector<float>& out) {
    // `world` belongs to the host dropped here and is not set again in this test, so the scene is
    // built and stepped through `h` alone.
    host.reset();  // one host at a time
    host = std::make_unique<Host>();
    Host& h = *host;
    h.AddSystem<Physics2D>();
    SceneObject* ground = h.CreateObject("Ground");
    ground->SetPosition({0, -0.5f});
    ground->AddComponent<BoxCollider2D>()->Size = {40, 1};
    std::vector<SceneObject*> all;
    for (int i = 0; i < 6; ++i) {
      SceneObject* b = h.CreateObject("Brick");
      // Bricks are 1 high and start exactly on top of each other: the first spans y 0 to 1, the
      // next 1 to 2, each second one shifted by 0.1.
      b->SetPosition({2.0f + 0.1f * static_cast<float>(i % 2), 0.5f + static_cast<float>(i)});
      b->AddComponent<Rigidbody2D>();
      b->AddComponent<BoxCollider2D>()->Size = {0.5f, 1};
      all.push_back(b);
    }
    SceneObject* ball = h.CreateObject("Ball");
    ball->SetPosition({-3, 2});
    auto* body = ball->AddComponent<Rigidbody2D>();
    body->IsBullet = true;
    ball->AddComponent<CircleCollider2D>()->Radius = 0.25f;
    // The ball needs about 0.3 s to reach the tower and is then near y = 2.5, so it strikes the
    // third brick.
    body->SetVelocity({15, 3});
    all.push_back(ball);
    for (int f = 0; f < 300; ++f) h.RunFrame(Step);
    for (SceneObject* o : all) out.insert(out.end(), {o->Position().x, o->Position().y, o->Rotation().AngleZ()});
  };
  std::vector<float> first, second;
  run(first);
  run(second);
  // Must stop the test on a mismatch, since the loop below indexes both lists by the first one's
  // size.
  ASSERT_EQ(first.size(), second.size());
  // Compared without tolerance: even a difference in the last digit counts as a different run.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "value " << i;
  // The throw did something: the tower is not where it was built.
  EXPECT_GT(std::fabs(first[0] - 2.0f) + std::fabs(first[15] - 5.5f), 0.1f);
}

TEST_F(BodiesTest, SceneFilesNameTheBodiesAndCollidersWithTheirSettings) {
  TempDir dir;
  const std::string file = dir.Write("scene.json", R"({
    "objects": [
      { "name": "Rock", "position": [0, 4], "components": [
        { "type": "Rigidbody2D", "Mass": 3, "GravityScale": 0.5, "IsBullet": true },
        { "type": "PolygonCollider2D", "Points": [[0, 0], [1, 0], [0, 1]], "Friction": 0.9 } ] },
      { "name": "Floor", "components": [ { "type": "EdgeCollider2D", "Points": [[-5, 0], [5, 0]] } ] },
      { "name": "Zone", "components": [ { "type": "CircleCollider2D", "Radius": 2, "IsTrigger": true, "Offset": [1, 1] } ] }
    ] })");
  ASSERT_TRUE(host->LoadScene(file)) << log.AllErrors();
  SceneObject* rock = host->Find("Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(Body(rock).Mass, 3);
  EXPECT_EQ(Body(rock).GravityScale, 0.5f);
  EXPECT_TRUE(Body(rock).IsBullet);
  EXPECT_EQ(rock->GetComponent<PolygonCollider2D>()->Points.size(), 3u);
  auto* zone = host->Find("Zone")->GetComponent<CircleCollider2D>();
  EXPECT_TRUE(zone->IsTrigger);
  EXPECT_EQ(zone->Offset, Vec2(1, 1));
  // At half gravity the fall of 4 units takes about 1.3 s of these 4 s. The way down leads through
  // the zone, which as a trigger must not hold the rock up.
  Steps(200);
  // The rock lands on the floor edge: its lowest corner rests on y = 0.
  EXPECT_NEAR(rock->Position().y, 0, 0.03f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(BodiesTest, BadOutlinesAreLoggedAndLeftOut) {
  SceneObject* flat = host->CreateObject("Flat");
  // Three points on one line enclose no area; the edge below has two equal points and so no
  // length.
  flat->AddComponent<PolygonCollider2D>()->Points = {{0, 0}, {1, 0}, {2, 0}};
  SceneObject* dot = host->CreateObject("Dot");
  dot->AddComponent<EdgeCollider2D>()->Points = {{1, 1}, {1, 1}};
  Steps(1);
  EXPECT_TRUE(log.HasError("PHYSICS2D: [PolygonCollider2D on 'Flat']")) << log.AllErrors();
  EXPECT_TRUE(log.HasError("PHYSICS2D: [EdgeCollider2D on 'Dot']")) << log.AllErrors();
  // The point lies on the flat outline itself, so finding nothing there shows that no shape was
  // made from it.
  EXPECT_EQ(world->OverlapPoint({0.5f, 0}), nullptr);
}

TEST_F(BodiesTest, ShapesReachingPastTheWorldsEdgeAreLoggedAndLeftOut) {
  // Each size and scale within what content may give, their products not: on a body and as
  // scenery, nested or not, each shape is one line and stays out of the world.
  struct Case {
    const char* name;
    Vec3 scale;
    Vec3 parentScale;
    bool body;
  } cases[] = {
      {"Box", {1000, 1000, 1}, {1, 1, 1}, true},
      {"Ball", {1000, 1, 1}, {1, 1, 1}, false},
      {"Poly", {1, 1, 1}, {1000, 1000, 1}, true},
      {"Edge", {-1000, 1, 1}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SceneObject* parent = host->CreateObject(std::string(c.name) + "Parent");
    parent->SetLocalScale(c.parentScale);
    SceneObject* o = host->CreateObject(c.name);
    o->SetParent(parent, false);
    o->SetLocalScale(c.scale);
    if (c.body) o->AddComponent<Rigidbody2D>();
    const std::string kind = c.name;
    if (kind == "Box") o->AddComponent<BoxCollider2D>()->Size = {1000, 1000};
    if (kind == "Ball") o->AddComponent<CircleCollider2D>()->Radius = 1000;
    if (kind == "Poly") o->AddComponent<PolygonCollider2D>()->Points = {{0, 0}, {1000, 0}, {0, 1000}};
    if (kind == "Edge") o->AddComponent<EdgeCollider2D>()->Points = {{-1000, 0}, {1000, 0}};
  }
  Steps(2);
  for (const Case& c : cases) {
    const std::string kind = c.name;
    const std::string type = kind == "Box" ? "BoxCollider2D" : kind == "Ball" ? "CircleCollider2D"
                           : kind == "Poly" ? "PolygonCollider2D" : "EdgeCollider2D";
    EXPECT_TRUE(log.HasError("PHYSICS2D: [" + type + " on '" + kind + "Parent/" + kind +
                             "'] the shape reaches past the world's edge"))
        << log.AllErrors();
  }
  EXPECT_EQ(world->OverlapPoint({1, 1}), nullptr);
}

TEST_F(BodiesTest, ConcaveOutlineIsCutIntoPiecesThatKeepItsHollow) {
  // A U-shaped cup: a ball dropped into it rests on its floor, not on a filled-in top.
  SceneObject* cup = host->CreateObject("Cup");
  cup->AddComponent<PolygonCollider2D>()->Points = {{-2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 1}, {-1, 1}, {-1, 3}, {-2, 3}};
  SceneObject* ball = Ball("Ball", {0, 5}, 0.4f);
  Steps(150);
  // The cup's floor is at y = 1 and the radius is 0.4. On a filled-in top the ball would stop at
  // 3.4.
  EXPECT_NEAR(ball->Position().y, 1.4f, 0.03f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(BodiesTest, CollidersFindANewHomeWhenBodiesComeAndGo) {
  SceneObject* cart = host->CreateObject("Cart");
  cart->SetPosition({0, 5});
  SceneObject* wheel = host->CreateObject("Wheel", cart);
  auto* shape = wheel->AddComponent<CircleCollider2D>();
  Steps(5);
  EXPECT_EQ(shape->AttachedRigidbody(), nullptr);
  EXPECT_EQ(wheel->Position().y, 5);  // scenery hangs where it is

  // The collider is already in the world as scenery when its parent gains a body, and has to move
  // over to it.
  auto* body = cart->AddComponent<Rigidbody2D>();
  Steps(5);
  EXPECT_EQ(shape->AttachedRigidbody(), body);
  EXPECT_LT(wheel->Position().y, 5);  // now it falls with the cart

  // Only the component goes; cart and wheel stay, and the collider turns back into scenery at the
  // height it had reached.
  host->Destroy(body);
  Steps(1);
  const float y = wheel->Position().y;
  Steps(5);
  EXPECT_EQ(shape->AttachedRigidbody(), nullptr);
  EXPECT_EQ(wheel->Position().y, y);
  EXPECT_EQ(world->OverlapPoint(wheel->Position().XY()), shape);

  shape->SetEnabled(false);  // a disabled collider is out of the world
  // No step runs between the disabling and this query, so the change has to take effect at once.
  EXPECT_EQ(world->OverlapPoint(wheel->Position().XY()), nullptr);
}

namespace {
// What a body's object sees of the world as the host ends around it.
struct EndingSeen {
  int disabled = 0;
  int found = 0;
  int contactsHeard = 0;
};
class EndingWatch : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "EndingWatch";
  using Base = Behaviour;
  EndingSeen* seen = nullptr;
  void OnDisable() override {
    ++seen->disabled;
    std::vector<Collider2D*> found;
    if (Physics2D* world = Physics2D::Find()) {
      world->OverlapCircleAll({0, 1}, 5, found);
      seen->found += static_cast<int>(found.size()) + (world->OverlapPoint({0, 0.5f}) != nullptr);
    }
  }
  void OnCollisionExit2D(const Collision2D&) override { ++seen->contactsHeard; }
};
}  // namespace

// The host ending takes the world down whole: the objects' hooks still run, each in its turn
// finds nothing in the world, and no touch is reported ended.
TEST_F(BodiesTest, TheHostEndingTakesTheWorldDownWithTheObjectsHooksStillRunning) {
  Ground();
  EndingSeen seen;
  for (int i = 0; i < 4; ++i) {
    SceneObject* box = Box("Box" + std::to_string(i), {0, 0.5f + i});
    box->AddComponent<EndingWatch>()->seen = &seen;
  }
  SceneObject* parent = Box("Parent", {3, 0.5f});
  SceneObject* child = host->CreateObject("Child");
  child->SetParent(parent, false);
  child->SetLocalPosition({0, 1, 0});
  child->AddComponent<CircleCollider2D>()->Radius = 0.5f;
  Steps(30);
  std::vector<Collider2D*> found;
  world->OverlapCircleAll({0, 1}, 5, found);
  ASSERT_EQ(found.size(), 7u);  // the ground, the four boxes, the parent and its child's ball
  host.reset();
  EXPECT_EQ(seen.disabled, 4);
  EXPECT_EQ(seen.found, 0);
  EXPECT_EQ(seen.contactsHeard, 0);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
