// The anti-tunnelling guard: a fast ball fired at a thin wall, the distance at which it
// starts casting rays, triggers on the way, flat colliders, and a guard missing its body or
// collider.
#include <string>
#include <vector>

#include "tests/common/Physics3DScene.h"
#include "utils/DontGoThroughThings.h"

namespace {

class TriggerProbe : public Behaviour {
 public:
  static constexpr const char* ClassName = "GuardTriggerProbe";
  using Base = Behaviour;
  std::vector<Collider3D*> entered;
  void OnTriggerEnter(Collider3D* other) { entered.push_back(other); }
  static void Describe(ClassBuilder<TriggerProbe>& c) { c.Method("OnTriggerEnter", &TriggerProbe::OnTriggerEnter); }
};

// 400 m/s is 8 m a step: from x = 0 the ball would end the step far beyond a wall at x = 5.
constexpr float Speed = 400;
constexpr float WallX = 5, WallThickness = 0.1f;
constexpr float WallFace = WallX - WallThickness / 2;
constexpr float BallRadius = 0.25f;

class GuardTest : public Physics3DTest {
 protected:
  // A ball at the origin with a guard; the guard starts on the frame after, which takes no
  // physics step.
  DontGoThroughThings* GuardedBall(float radius = BallRadius) {
    ball = Ball("Ball", {0, 0, 0}, radius);
    return ball->AddComponent<DontGoThroughThings>();
  }
  void Start() { Frames(1, 0.0); }
  void Fire() {
    BodyOf(ball).SetVelocity({Speed, 0, 0});
    Steps(1);
  }
  SceneObject* Wall(bool trigger = false, int layer = 0) {
    return Box("Wall", {WallX, 0, 0}, {WallThickness, 4, 4}, trigger, layer);
  }

  SceneObject* ball = nullptr;
};

TEST_F(GuardTest, AFastBallEndsTheStepInFrontOfAThinWallKeepingItsVelocity) {
  struct Case {
    const char* name;
    bool guard;
    bool enabled;
    int32_t layerMask;
    float skinWidth;
    bool wall;
    float expectedX;
  };
  const Case cases[] = {
      {"no guard: it tunnels", false, true, -1, 0.1f, true, 8},
      {"guard", true, true, -1, 0.1f, true, WallFace - 0.9f * BallRadius},
      {"other skin width", true, true, -1, 0.5f, true, WallFace - 0.5f * BallRadius},
      {"wall's layer not in the mask", true, true, ~(1 << 3), 0.1f, true, 8},
      {"guard disabled", true, false, -1, 0.1f, true, 8},
      // Every layer includes the ball's own: its own collider must not hold it back.
      {"nothing in the way", true, true, -1, 0.1f, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.wall) Wall(false, 3);
    DontGoThroughThings* guard = GuardedBall();
    if (!c.guard) {
      host->Destroy(guard);
    } else {
      guard->LayerMask = c.layerMask;
      guard->SkinWidth = c.skinWidth;
      guard->SetEnabled(c.enabled);
    }
    Start();
    Fire();
    EXPECT_NEAR(ball->Position().x, c.expectedX, 1e-3f);
    EXPECT_EQ(ball->Position().y, 0);
    EXPECT_EQ(ball->Position().z, 0);
    EXPECT_EQ(BodyOf(ball).Velocity(), Vec3(Speed, 0, 0));
    EXPECT_EQ(log.errors.size(), 0u) << log.AllErrors();
    host->UnloadScene();
  }
}

TEST_F(GuardTest, CastsARayOnlyWhenTheBodyMovesMoreThanItsSmallestHalfExtent) {
  struct Case {
    const char* name;
    Vec3 boxSize;  // zero: the ball of radius 0.5
    Vec3 move;
    uint64_t rays;
  };
  const Case cases[] = {
      {"still", {}, {0, 0, 0}, 0},
      {"exactly the radius", {}, {0.5f, 0, 0}, 0},
      {"a little more", {}, {0.5f, 0.01f, 0}, 1},
      {"box: under its smallest half-extent", {2, 1, 4}, {0, 0, 0.5f}, 0},
      {"box: over it along a longer side", {2, 1, 4}, {0.51f, 0, 0}, 1},
      {"flat box: any movement", {1, 1, 0}, {0, 0, 0.001f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedBall(0.5f);
    if (c.boxSize != Vec3{}) {
      host->Destroy(ball->GetComponent<SphereCollider3D>());
      ball->AddComponent<BoxCollider3D>()->Size = c.boxSize;
    }
    Start();
    Steps(1);
    const uint64_t before = world->RaycastCount();
    ball->SetPosition(c.move);  // the body follows before the step, which adds nothing
    Steps(1);
    EXPECT_EQ(world->RaycastCount() - before, c.rays);
    host->UnloadScene();
  }
}

TEST_F(GuardTest, CrossingATriggerTellsItsObjectAndLeavesTheBodyWherePhysicsPutIt) {
  struct Case {
    const char* name;
    bool receiver;
    bool raysHitTriggers;
    size_t notified;
    bool error;
  };
  const Case cases[] = {
      {"with a receiver", true, true, 1, false},
      {"without a receiver", false, true, 0, true},
      {"rays pass triggers", true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    world->QueriesHitTriggers = c.raysHitTriggers;
    SceneObject* gate = Wall(/*trigger=*/true);
    TriggerProbe* probe = c.receiver ? gate->AddComponent<TriggerProbe>() : nullptr;
    GuardedBall();
    Start();
    Fire();
    EXPECT_NEAR(ball->Position().x, 8, 1e-3f);
    if (probe) {
      ASSERT_EQ(probe->entered.size(), c.notified);
      if (c.notified) {
        EXPECT_EQ(probe->entered[0], ball->GetComponent<SphereCollider3D>());
      }
    }
    EXPECT_EQ(log.HasError("'OnTriggerEnter' sent to 'Wall' has no receiver"), c.error) << log.AllErrors();
    host->UnloadScene();
  }
}

TEST_F(GuardTest, AFlatBodyIsPlacedExactlyAtTheHit) {
  Wall();
  GuardedBall();
  host->Destroy(ball->GetComponent<SphereCollider3D>());
  ball->AddComponent<BoxCollider3D>()->Size = {1, 1, 0};
  Start();
  Fire();
  EXPECT_NEAR(ball->Position().x, WallFace, 1e-4f);
  EXPECT_EQ(BodyOf(ball).Velocity(), Vec3(Speed, 0, 0));
}

// Chosen behaviour: a guard without its body or collider says so once and does nothing.
TEST_F(GuardTest, WithoutABodyOrAColliderItLogsOnceAndDoesNothing) {
  struct Case {
    const char* name;
    bool body;
    bool collider;
  };
  for (Case c : {Case{"no body", false, true}, Case{"no collider", true, false}, Case{"neither", false, false}}) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Wall();
    GuardedBall();
    if (!c.body) host->Destroy(ball->GetComponent<Rigidbody3D>());
    if (!c.collider) host->Destroy(ball->GetComponent<SphereCollider3D>());
    Start();
    if (c.body) Fire();
    ball->SetPosition({20, 0, 0});  // a move a guard would cast a ray for
    Steps(3);
    EXPECT_EQ(world->RaycastCount(), 0u);
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_TRUE(log.HasError("GUARD: [DontGoThroughThings on 'Ball'] needs a Rigidbody3D, a 3D collider"));
    host->UnloadScene();
  }
}

}  // namespace
