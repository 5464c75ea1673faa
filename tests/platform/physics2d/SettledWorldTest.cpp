// A settled world (every body asleep) skips Box2D's step; whatever game code changes in it
// must still be seen on the next step.
#include <functional>

#include "tests/platform/physics2d/Physics2DFixture.h"

class SettledWorldTest : public Physics2DTest {
 protected:
  // A fresh world with a box at rest on another box on the ground, long enough for both to
  // fall asleep (Box2D puts bodies to sleep after half a second at rest).
  void Settle() {
    host.reset();
    host = std::make_unique<Host>();
    world = &host->AddSystem<Physics2D>();
    ground = Ground(0);
    lower = Box("Lower", {0, 0.5f});
    upper = Box("Upper", {0, 1.5f});
    holder = host->CreateObject("Holder");
    upper->SetParent(holder, true);
    Steps(150);
    ASSERT_NEAR(upper->Position().y, 1.5f, 0.05f);  // each contact keeps a skin of about 0.01
    ASSERT_EQ(Body(upper).Velocity(), (Vec2{0, 0})) << "the stack is not at rest";
  }

  SceneObject* ground = nullptr;
  SceneObject* lower = nullptr;
  SceneObject* upper = nullptr;  // under `holder`, which stands at the origin
  SceneObject* holder = nullptr;
};

TEST_F(SettledWorldTest, EveryChangeToASleepingSceneIsSeenOnTheNextSteps) {
  struct Case {
    const char* what;
    std::function<void()> change;
    // Where the upper box must be (or how it must move) a few steps later.
    std::function<bool(SceneObject& upper, Rigidbody2D& body)> moved;
  };
  const Case cases[] = {
      {"moved by game code, it falls from there",
       [this] { upper->SetPosition({5, 4}); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().x == 5 && o.Position().y < 3.9f; }},
      {"its parent moved, it falls from there",
       [this] { holder->SetPosition({5, 4}); },
       [](SceneObject& o, Rigidbody2D&) { return std::abs(o.Position().x - 5) < 1e-3f && o.Position().y < 5.4f; }},
      {"given another parent that stands elsewhere",
       [this] {
         SceneObject* other = host->CreateObject("Other");
         other->SetPosition({-5, 2});
         upper->SetParent(other, false);
       },
       [](SceneObject& o, Rigidbody2D&) { return std::abs(o.Position().x + 5) < 1e-3f && o.Position().y < 3.4f; }},
      {"the ground under the stack moved away",
       [this] { ground->SetPosition({100, -0.5f}); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y < 1.2f; }},
      {"made three times as tall by its parent's scale",
       [this] { holder->SetLocalScale({1, 3, 1}); },
       [this](SceneObject& o, Rigidbody2D&) {
         // Only a box 3 tall reaches 1.2 above its centre.
         const Collider2D* top = world->OverlapPoint(o.Position().XY() + Vec2{0, 1.2f});
         return top && &top->Owner() == &o;
       }},
      {"its box made three times as tall",
       [this] { upper->GetComponent<BoxCollider2D>()->Size = Vec2{1, 3}; },
       [this](SceneObject& o, Rigidbody2D&) {
         const Collider2D* top = world->OverlapPoint(o.Position().XY() + Vec2{0, 1.2f});
         return top && &top->Owner() == &o;
       }},
      {"the box below made a trigger, it falls through",
       [this] { lower->GetComponent<BoxCollider2D>()->IsTrigger = true; },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y < 1.2f; }},
      {"moved and then destroyed before the next step: the rest goes on",
       [this] {
         upper->SetPosition({0, 9});
         host->Destroy(upper);
         upper = Box("Upper", {0, 4});
       },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y < 3.9f; }},
      {"pushed by a force",
       [this] { Body(upper).AddForce({0, 500}); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y > 1.6f; }},
      {"given a velocity",
       [this] { Body(upper).SetVelocity({3, 0}); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().x > 0.1f; }},
      {"gravity turned sideways",
       [this] { world->SetGravity({6, -9.81f}); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().x > 0.1f; }},
      {"its support taken away",
       [this] { lower->SetActive(false); },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y < 1.2f; }},
      {"made kinematic and sent upwards",
       [this] {
         Body(upper).IsKinematic = true;
         Body(upper).SetVelocity({0, 1});
       },
       [](SceneObject& o, Rigidbody2D&) { return o.Position().y > 1.6f; }},
      {"sleeping turned off: nothing moves, the stack stays",
       [this] { world->SetSleepingAllowed(false); },
       [](SceneObject& o, Rigidbody2D& b) { return std::abs(o.Position().y - 1.5f) < 0.05f && b.Velocity().Magnitude() < 0.05f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settle();
    c.change();
    Steps(15);
    EXPECT_TRUE(c.moved(*upper, Body(upper))) << "upper box at " << upper->Position().x << ", " << upper->Position().y;
    EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  }
}

TEST_F(SettledWorldTest, SleepingIsOnByDefaultAndCanBeSwitched) {
  Settle();
  EXPECT_TRUE(world->SleepingAllowed());
  world->SetSleepingAllowed(false);
  EXPECT_FALSE(world->SleepingAllowed());
}
