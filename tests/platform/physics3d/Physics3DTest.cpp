// The 3D world: bodies stepping on the host's fixed step, poses going both ways between
// objects and bodies, colliding and triggers, leaving the world on deactivation, collider
// bounds, ray casts by layer and trigger setting, and loading the components from content.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics3d/Physics3DClasses.h"
#include "tests/common/Physics3DScene.h"

namespace {

// Default tolerance for positions and velocities that should be right to within float rounding;
// the ray tests pass a looser 1e-3.
constexpr float Tol = 1e-4f;

// Compares axis by axis, so a failure names the component that is off. A tolerance of 0 asks for
// equality.
void ExpectNear(Vec3 actual, Vec3 expected, float tol = Tol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(Physics3DTest, BodyStepsOnceAFixedStepAndItsPoseIsWrittenBack) {
  SceneObject* ball = Ball("Ball", {0, 10, 0}, 0.5f, true, /*gravity=*/true);
  // Frame time is saved up until it makes a whole fixed step, so this half must leave the pose
  // exactly as it was.
  Frames(1, Step() * 0.5);  // half a step: the world must not move yet
  ExpectNear(ball->Position(), {0, 10, 0}, 0);

  Frames(1, Step() * 0.5);
  // One semi-implicit Euler step: velocity first, then position.
  const float v = -9.81f * Step();
  // With a step of 0.02 s, v is -0.1962 and the ball ends at 10 - 0.003924. Updating the position
  // before the velocity would leave it at 10.
  ExpectNear(BodyOf(ball).Velocity(), {0, v, 0});
  ExpectNear(ball->Position(), {0, 10 + v * Step(), 0});
  // Compared exactly: the object must hold the very pose of the body, not one recomputed on the
  // way.
  EXPECT_EQ(BodyOf(ball).Position(), ball->Position());
}

TEST_F(Physics3DTest, GravityFollowsTheBodysSettingAndTheWorldsChangesAtTheNextStep) {
  SceneObject* ball = Ball("Ball", {0, 10, 0}, 0.5f, true, /*gravity=*/false);
  Steps(2);
  ExpectNear(BodyOf(ball).Velocity(), {0, 0, 0});
  // A plain field write on a body already in the world; the next step must pick it up.
  BodyOf(ball).UseGravity = true;
  Steps(1);
  ExpectNear(BodyOf(ball).Velocity(), {0, -9.81f * Step(), 0});
  world->SetGravity({2, 0, 0});
  // Clears the fall gained from the old gravity, so the velocity after the step comes from the new
  // gravity alone: 2 * 0.02 = 0.04 along x.
  BodyOf(ball).SetVelocity({});
  Steps(1);
  ExpectNear(BodyOf(ball).Velocity(), {2 * Step(), 0, 0});
}

TEST_F(Physics3DTest, MovingTheObjectMovesTheBodyAndKeepsItsVelocity) {
  SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
  BodyOf(ball).SetVelocity({1, 0, 0});
  Steps(1);
  // Moves the object behind the body's back. The next step must start from here and add one step
  // of travel, giving x = 5.02; a body that kept its own pose would pull the ball back to 0.04.
  ball->SetPosition({5, 5, 5});
  Steps(1);
  ExpectNear(ball->Position(), {5 + Step(), 5, 5});

  // The other direction: a position set on the body reaches the object without a step in between,
  // and the velocity survives it.
  BodyOf(ball).SetPosition({-3, 0, 0});
  EXPECT_EQ(ball->Position(), Vec3(-3, 0, 0));  // the object follows at once
  ExpectNear(BodyOf(ball).Velocity(), {1, 0, 0});
}

TEST_F(Physics3DTest, BodiesRestOnSolidCollidersAndFallThroughTriggers) {
  struct Case {
    bool trigger;
    bool restsOnTop;
  };
  // The ground is 1 thick and centred at y = -0.5, so its top is at 0 and a ball of radius 0.5
  // rests with its centre at 0.5.
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.trigger ? "trigger" : "solid");
    SceneObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, c.trigger);
    SceneObject* ball = Ball("Ball", {0, 2, 0}, 0.5f, true, /*gravity=*/true);
    // Two seconds: time to land and settle, or to fall nearly 20 units and be far below -2 if
    // nothing stops the ball.
    Steps(100);
    if (c.restsOnTop) EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
    else EXPECT_LT(ball->Position().y, -2.0f);
    // Both cases share one host, so the pair must go before the next ground and ball are made in
    // the same place.
    host->Destroy(ball);
    host->Destroy(ground);
  }
}

TEST_F(Physics3DTest, DeactivatedBodiesNeitherMoveNorCollideAndComeBackWithTheirVelocity) {
  SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
  BodyOf(ball).SetVelocity({2, 0, 0});
  ball->SetActive(false);
  // An active ball would have moved 5 * 0.02 * 2 = 0.2 by now.
  Steps(5);
  EXPECT_EQ(ball->Position(), Vec3(0, 0, 0));
  EXPECT_FALSE(BodyOf(ball).InWorld());
  RaycastHit3D hit;
  // The ray would meet the ball's surface after 4.5 units, well within its 10, if the ball were
  // still in the world.
  EXPECT_FALSE(world->Raycast({-5, 0, 0}, {1, 0, 0}, 10, hit));

  // A moving body passes through where a deactivated wall stands.
  SceneObject* wall = Box("Wall", {3, 0, 0}, {1, 4, 4});
  wall->SetActive(false);
  // Activation puts the body back with the velocity it had before, without a new SetVelocity.
  ball->SetActive(true);
  ExpectNear(BodyOf(ball).Velocity(), {2, 0, 0});
  Steps(200);  // 4 s at 2 m/s
  // Free travel is 8 units. A wall that still collided has its near face at x = 2.5 and would hold
  // the ball's centre near 2.
  EXPECT_GT(ball->Position().x, 7.5f);
}

TEST_F(Physics3DTest, BoundsFollowSizeScaleRotationAndCenter) {
  struct Case {
    const char* name;
    bool sphere;
    Vec3 size;  // box size, or the radius in x
    Vec3 center;
    Vec3 scale;
    float turnZ;
    Bounds3D expected;
  };
  // Extents are half sizes after scaling, and a negative factor counts by its magnitude: depth 6 *
  // 2 / 2 = 6. A quarter turn swaps x and y. The offset centre is scaled, then turned, then moved:
  // {1,0,0} becomes {2,0,0}, {0,2,0}, then {10,2,0}. A sphere takes its largest scale factor, 0.5
  // * 3 = 1.5, and ignores the turn. Zero depth stays zero.
  const Case cases[] = {
      {"box", false, {2, 4, 6}, {}, {1, 1, 1}, 0, {{10, 0, 0}, {1, 2, 3}}},
      {"scaled box", false, {2, 4, 6}, {}, {1, 0.5f, -2}, 0, {{10, 0, 0}, {1, 1, 6}}},
      {"turned box", false, {2, 4, 6}, {}, {1, 1, 1}, 90, {{10, 0, 0}, {2, 1, 3}}},
      {"box with centre", false, {2, 2, 2}, {1, 0, 0}, {2, 2, 2}, 90, {{10, 2, 0}, {2, 2, 2}}},
      {"sphere", true, {0.5f, 0, 0}, {}, {1, 1, 1}, 0, {{10, 0, 0}, {0.5f, 0.5f, 0.5f}}},
      {"sphere, uneven scale", true, {0.5f, 0, 0}, {}, {1, 3, 2}, 45, {{10, 0, 0}, {1.5f, 1.5f, 1.5f}}},
      {"flat box", false, {1, 1, 0}, {}, {1, 1, 1}, 0, {{10, 0, 0}, {0.5f, 0.5f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = host->CreateObject(c.name);
    o->SetPosition({10, 0, 0});
    o->SetLocalScale(c.scale);
    o->SetEulerAngles({0, 0, c.turnZ});
    Collider3D* collider;
    if (c.sphere) {
      auto* s = o->AddComponent<SphereCollider3D>();
      s->Radius = c.size.x;
      collider = s;
    } else {
      auto* b = o->AddComponent<BoxCollider3D>();
      b->Size = c.size;
      collider = b;
    }
    collider->Center = c.center;
    // No frame runs between the writes above and this call, so the bounds must come from the
    // current fields and pose.
    Bounds3D b = collider->Bounds();
    ExpectNear(b.Center, c.expected.Center);
    ExpectNear(b.Extents, c.expected.Extents);
  }
}

// Three walls along +x: layer 1 at x=2, a trigger on layer 2 at x=4, layer 3 at x=6.
class RaycastTest : public Physics3DTest {
 protected:
  // Each wall is 1 thick in x, which puts the near faces at 1.5, 3.5 and 5.5, the distances the
  // ray tests expect.
  RaycastTest() {
    Box("Near", {2, 0, 0}, {1, 2, 2}, false, 1);
    Box("Trigger", {4, 0, 0}, {1, 2, 2}, true, 2);
    Box("Far", {6, 0, 0}, {1, 2, 2}, false, 3);
  }
  // Sets one bit for each layer number: Layers({1, 3}) is 2 + 8 = 10. Numbers must be 0 to 31 to
  // fit the mask.
  static constexpr uint32_t Layers(std::initializer_list<int> layers) {
    uint32_t mask = 0;
    for (int l : layers) mask |= 1u << l;
    return mask;
  }
};

TEST_F(RaycastTest, HitsTheNearestColliderOnTheLayersAsked) {
  struct Case {
    const char* name;
    uint32_t mask;
    bool hitTriggers;
    float maxDistance;
    const char* expected;  // null: a miss
  };
  // ~Layers({1}) keeps every bit but the near wall's, so the trigger comes next, or the far wall
  // once triggers are ignored. The far face is at 5.5, which makes 5.4 just too short.
  const Case cases[] = {
      {"every layer", Physics3D::AllLayers, true, 100, "Near"},
      {"near layer left out", ~Layers({1}), true, 100, "Trigger"},
      {"triggers not hit", ~Layers({1}), false, 100, "Far"},
      {"far layer only", Layers({3}), true, 100, "Far"},
      {"too short", Layers({3}), true, 5.4f, nullptr},
      {"no layer", 0, true, 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world->QueriesHitTriggers = c.hitTriggers;
    RaycastHit3D hit;
    // The direction is 3 long on purpose for the distances: both the limit and hit.Distance are in
    // world units, not multiples of the direction. Otherwise 5.4 would reach 16.2 and the "too
    // short" case would hit.
    bool found = world->Raycast({0, 0, 0}, {3, 0, 0}, c.maxDistance, hit, c.mask);
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    ASSERT_NE(hit.Collider, nullptr);
    EXPECT_EQ(hit.Collider->Owner().Name(), c.expected);
    EXPECT_EQ(hit.IsTrigger, std::string(c.expected) == "Trigger");
    // The face towards the origin, half a thickness before the wall's centre. The ray starts at 0,
    // so this is the distance as well.
    float face = hit.Collider->Owner().Position().x - 0.5f;
    ExpectNear(hit.Point, {face, 0, 0}, 1e-3f);
    EXPECT_NEAR(hit.Distance, face, 1e-3f);
    ExpectNear(hit.Normal, {-1, 0, 0}, 1e-3f);
  }
}

TEST_F(RaycastTest, FollowsCollidersThatGameCodeMovesOrResizes) {
  SceneObject* near = host->Find("Near");
  // The wall has no body and no step follows, so the ray itself must bring the world up to date.
  // The mask leaves out the other two walls, which now stand in front.
  near->SetPosition({8, 0, 0});
  RaycastHit3D hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, Layers({1})));
  EXPECT_NEAR(hit.Point.x, 7.5f, 1e-3f);

  // Half of the new width is 1.5, so the near face moves from 7.5 to 8 - 1.5 = 6.5.
  near->GetComponent<BoxCollider3D>()->Size = {3, 2, 2};
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, Layers({1})));
  EXPECT_NEAR(hit.Point.x, 6.5f, 1e-3f);

  // The wall stays in the ray's way; the miss comes from its layer alone.
  near->SetLayer(5);
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, Layers({1})));
}

// Every way game code can change the near wall, each seen by the next ray: the world looks
// only at objects that moved and at settings after a write, and must miss none of them.
TEST_F(RaycastTest, EveryChangeToAColliderIsSeenByTheNextRay) {
  struct Case {
    const char* what;
    std::function<void(SceneObject& near, SceneObject& holder)> change;
    float hitX;  // where a ray along +x from the origin meets layers 1 and 2 (the trigger at 3.5)
    bool trigger = false;  // whether what it meets is a trigger
  };
  // The wall starts at x = 2 with half width 1. Scaling the parent by 2 puts its centre at 4 and
  // its half width at 1, so the face is at 3.0, still before the trigger. Lifted to y = 5 it spans
  // 4 to 6, and the ray passes on to the trigger at 3.5.
  const Case cases[] = {
      {"nothing changed", [](SceneObject&, SceneObject&) {}, 1.5f},
      {"its parent moved", [](SceneObject&, SceneObject& h) { h.SetPosition({1, 0, 0}); }, 2.5f},
      {"its parent scaled", [](SceneObject&, SceneObject& h) { h.SetLocalScale({2, 1, 1}); }, 3.0f},
      {"its centre moved", [](SceneObject& n, SceneObject&) { n.GetComponent<BoxCollider3D>()->Center = Vec3{-1, 0, 0}; }, 0.5f},
      {"made a trigger", [](SceneObject& n, SceneObject&) { n.GetComponent<BoxCollider3D>()->IsTrigger = true; }, 1.5f,
       true},
      {"moved out of the ray's way", [](SceneObject& n, SceneObject&) { n.SetLocalPosition({0, 5, 0}); }, 3.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* near = host->Find("Near");
    SceneObject* holder = host->CreateObject("Holder");
    near->SetParent(holder, true);
    RaycastHit3D hit;
    // This first ray makes the world take in the wall as it is. Without it the ray after the
    // change would be the first look, and a missed change would go unnoticed.
    ASSERT_TRUE(world->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, Layers({1, 2})));  // everything built
    c.change(*near, *holder);
    ASSERT_TRUE(world->Raycast({0, 0, 0}, {1, 0, 0}, 100, hit, Layers({1, 2})));
    EXPECT_NEAR(hit.Point.x, c.hitX, 1e-3f);
    EXPECT_EQ(hit.IsTrigger, c.trigger);
    // Put back for the next case.
    near->SetParent(nullptr, false);
    // Local values equal world values again because the wall has just lost its parent.
    near->SetLocalPosition({2, 0, 0});
    near->SetLocalScale({1, 1, 1});
    near->GetComponent<BoxCollider3D>()->Center = Vec3{};
    near->GetComponent<BoxCollider3D>()->IsTrigger = false;
    host->Destroy(holder);
  }
}

TEST_F(RaycastTest, NamesWhichColliderOfABodyWasHitAndCanSkipAnObject) {
  // A body with two solid colliders side by side in y, and a trigger of its own.
  SceneObject* body = Ball("Body", {-4, 0, 0}, 0.5f);
  auto* upper = body->AddComponent<BoxCollider3D>();
  upper->Center = {0, 2, 0};
  auto* halo = body->AddComponent<SphereCollider3D>();
  halo->Radius = 0.25f;
  halo->Center = {0, -2, 0};
  halo->IsTrigger = true;
  // The object has two spheres by now; this lookup must give the one Ball added, not the halo, for
  // the first case to hold.
  Collider3D* lower = body->GetComponent<SphereCollider3D>();

  struct Case {
    float y;
    Collider3D* expected;
    bool trigger;
  };
  // Each height crosses one of the body's colliders. The halo's case also needs triggers to be
  // hit, which this test leaves at the world's setting.
  for (Case c : {Case{0, lower, false}, Case{2, upper, false}, Case{-2, halo, true}}) {
    SCOPED_TRACE(c.y);
    RaycastHit3D hit;
    ASSERT_TRUE(world->Raycast({-10, c.y, 0}, {1, 0, 0}, 100, hit));
    EXPECT_EQ(hit.Collider, c.expected);
    EXPECT_EQ(hit.IsTrigger, c.trigger);
  }
  RaycastHit3D hit;
  // The same ray as the first case, which met the body at x = -4.5. With the body skipped it goes
  // on to the near wall.
  ASSERT_TRUE(world->Raycast({-10, 0, 0}, {1, 0, 0}, 100, hit, Physics3D::AllLayers, body));
  EXPECT_EQ(hit.Collider->Owner().Name(), "Near");
}

TEST_F(Physics3DTest, WithoutTheWorldComponentsSayWhyAndStillReport) {
  // Destroys the old host before the next is built, so the two never exist at once.
  host.reset();
  host = std::make_unique<Host>();  // no Physics3D system
  SceneObject* ball = host->CreateObject("Ball");
  auto* body = ball->AddComponent<Rigidbody3D>();
  EXPECT_TRUE(log.HasError("the host has no 3D physics")) << log.AllErrors();
  // Setters must still keep their values and move the object, though no body stands behind them.
  body->SetVelocity({1, 0, 0});
  body->SetPosition({2, 0, 0});
  EXPECT_EQ(body->Velocity(), Vec3(1, 0, 0));
  EXPECT_EQ(ball->Position(), Vec3(2, 0, 0));
  // Nothing steps the body, so its velocity of 1 must not carry it past x = 2.
  Frames(3, 0.02);
  EXPECT_EQ(ball->Position(), Vec3(2, 0, 0));
}

TEST_F(Physics3DTest, ASecondBodyOnAnObjectStaysOutAndLeavesTheFirstAlone) {
  SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
  auto* second = ball->AddComponent<Rigidbody3D>();
  EXPECT_TRUE(log.HasError("has a body in the world already")) << log.AllErrors();
  EXPECT_FALSE(second->InWorld());
  // Removing the refused body must not take the first one out of the world with it; the step below
  // shows that the first still moves.
  host->Destroy(second);
  ASSERT_TRUE(BodyOf(ball).InWorld());
  BodyOf(ball).SetVelocity({1, 0, 0});
  Steps(1);
  ExpectNear(ball->Position(), {Step(), 0, 0});
}

TEST_F(Physics3DTest, ComponentsLoadFromContent) {
  // Comes before LoadScene, which has to find the component types by the names in the file.
  RegisterPhysics3DClasses();
  TempDir dir;
  ASSERT_TRUE(host->LoadScene(dir.Write("s.json", R"({"objects": [
    { "name": "Rock", "layer": 4, "position": [0, 5, 0], "components": [
      { "type": "Rigidbody3D", "Mass": 3, "UseGravity": false },
      { "type": "SphereCollider3D", "Radius": 0.25, "Center": [0, 1, 0], "IsTrigger": true } ] },
    { "name": "Crate", "components": [ { "type": "BoxCollider3D", "Size": [1, 2, 3] } ] }
  ]})"))) << log.AllErrors();
  SceneObject* rock = host->Find("Rock");
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(BodyOf(rock).Mass, 3);
  EXPECT_FALSE(BodyOf(rock).UseGravity);
  auto* sphere = rock->GetComponent<SphereCollider3D>();
  EXPECT_TRUE(sphere->IsTrigger);
  // The object's height 5 plus the collider's centre 1.
  ExpectNear(sphere->Bounds().Center, {0, 6, 0});
  ExpectNear(host->Find("Crate")->GetComponent<BoxCollider3D>()->Bounds().Extents, {0.5f, 1, 1.5f});
  Steps(10);
  EXPECT_EQ(rock->Position(), Vec3(0, 5, 0));  // no gravity, no velocity
}

TEST_F(Physics3DTest, PhysicalValuesOutsideWhatTheWorldTakesAreOneErrorNamingTheField) {
  RegisterPhysics3DClasses();
  TempDir dir;
  const struct {
    const char* component;
    const char* expect;  // the end of the line
  } cases[] = {
      {R"({"type": "Rigidbody3D", "Mass": 1e39})", "Rigidbody3D: field 'Mass': value 1e+39 is over the limit of 1000000"},
      {R"({"type": "Rigidbody3D", "Mass": 0})", "Rigidbody3D: field 'Mass': value 0 is under the least of 0.001"},
      {R"({"type": "SphereCollider3D", "Radius": -1})", "SphereCollider3D: field 'Radius': value -1 is under the least of 0"},
      {R"({"type": "SphereCollider3D", "Center": [0, 2e4, 0]})",
       "SphereCollider3D: field 'Center': value 20000 is over the limit of 10000"},
      {R"({"type": "BoxCollider3D", "Size": [1, 1, 1e30]})", "BoxCollider3D: field 'Size': value 1e+30 is over the limit of 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    log.Clear();
    const std::string file = dir.Write("bad.json", std::string(R"({"objects": [{"name": "Rock", "components": [)") +
                                                       c.component + "]}]}");
    EXPECT_FALSE(host->LoadScene(file));
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_EQ(log.errors[0].rfind("SCENE: [" + file + "] object 'Rock': ", 0), 0u) << log.errors[0];
    EXPECT_TRUE(log.errors[0].ends_with(c.expect)) << log.errors[0];
  }
}

}  // namespace
