// Contacts and triggers: who hears them, what they name, and changing the world in them.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/physics2d/Physics2DFixture.h"

using ContactsTest = Physics2DTest;

namespace {
class Thrower : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "Thrower";
  using Base = Behaviour;
  void OnCollisionEnter2D(const Collision2D&) override { throw std::runtime_error("boom"); }
};

// Listeners whose listener part sits elsewhere in the object than ContactLog's: before the
// component part, and after some other base's data.
class ListenerFirst : public ContactListener2D, public Behaviour {
 public:
  static constexpr const char* ClassName = "ListenerFirst";
  using Base = Behaviour;
  void OnCollisionEnter2D(const Collision2D& c) override { lines.push_back("enter " + c.OtherObject->Name()); }
  std::vector<std::string> lines;
};
struct Ballast {
  double weight[5] = {1, 2, 3, 4, 5};
};
class ListenerLast : public Behaviour, public Ballast, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "ListenerLast";
  using Base = Behaviour;
  void OnCollisionEnter2D(const Collision2D& c) override { lines.push_back("enter " + c.OtherObject->Name()); }
  std::vector<std::string> lines;
};
}  // namespace

// Each class of listener is told through its own listener part, wherever its class keeps it,
// and on objects whose other components are no listeners.
TEST_F(ContactsTest, ListenersOfEveryLayoutHearTheirOwnContacts) {
  SceneObject* ground = Ground();
  auto* groundFirst = ground->AddComponent<ListenerFirst>();
  SceneObject* a = Box("A", {-2, 0.6f});
  auto* aLast = a->AddComponent<ListenerLast>();
  auto* aLog = a->AddComponent<ContactLog>();
  auto* aFirst = a->AddComponent<ListenerFirst>();
  SceneObject* b = Ball("B", {2, 0.6f});
  auto* bLog = b->AddComponent<ContactLog>();
  auto* bLast = b->AddComponent<ListenerLast>();
  Steps(20);
  const std::vector<std::string> ground1 = {"enter Ground"};
  for (const auto* lines : {&aLast->lines, &aLog->lines, &aFirst->lines, &bLog->lines, &bLast->lines})
    EXPECT_EQ(*lines, ground1);
  std::vector<std::string> heard = groundFirst->lines;
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"enter A", "enter B"}));
  for (const Ballast* ballast : {static_cast<Ballast*>(aLast), static_cast<Ballast*>(bLast)})
    EXPECT_EQ(ballast->weight[4], 5);  // told through the listener part, not over the data beside it
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(ContactsTest, CollisionNamesTheOtherPartyOnBothSidesOnce) {
  SceneObject* ground = Ground(0);
  auto* groundLog = ground->AddComponent<ContactLog>();
  SceneObject* ball = Ball("Ball", {0, 2});
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(60);
  ASSERT_EQ(groundLog->lines, std::vector<std::string>{"enter Ball"});
  ASSERT_EQ(ballLog->lines, std::vector<std::string>{"enter Ground"});

  const Collision2D& seenByGround = groundLog->last;
  EXPECT_EQ(seenByGround.OtherCollider, ball->GetComponent<CircleCollider2D>());
  EXPECT_EQ(seenByGround.OtherBody, &Body(ball));
  EXPECT_EQ(seenByGround.OwnCollider, ground->GetComponent<BoxCollider2D>());
  // Fallen 1.5 units: it met the ground at about sqrt(2 g h) downwards.
  EXPECT_NEAR(seenByGround.RelativeVelocity.y, -std::sqrt(2 * 9.81f * 1.5f), 0.3f);
  EXPECT_NEAR(seenByGround.Point.y, 0, 0.05f);
  EXPECT_NEAR(seenByGround.Normal.y, 1, 1e-3f);  // from the ground towards the ball

  const Collision2D& seenByBall = ballLog->last;
  EXPECT_EQ(seenByBall.OtherObject, ground);
  EXPECT_EQ(seenByBall.OtherBody, nullptr);  // scenery
  EXPECT_NEAR(seenByBall.RelativeVelocity.y, -seenByGround.RelativeVelocity.y, 1e-5f);
  EXPECT_NEAR(seenByBall.Normal.y, -1, 1e-3f);

  ball->SetPosition({0, 5, 0});
  Steps(1);
  EXPECT_EQ(ballLog->lines.back(), "exit Ground");
  EXPECT_EQ(groundLog->lines.back(), "exit Ball");
}

TEST_F(ContactsTest, TriggerReportsEnteringAndLeavingAndStopsNothing) {
  SceneObject* zone = host->CreateObject("Zone");
  auto* zoneShape = zone->AddComponent<BoxCollider2D>();
  zoneShape->Size = {4, 1};
  zoneShape->IsTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  SceneObject* box = Box("Box", {0, 2}, {0.5f, 0.5f});
  auto* boxLog = box->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"trigger-enter Box", "trigger-exit Box"}));
  EXPECT_EQ(boxLog->lines, (std::vector<std::string>{"trigger-enter Zone", "trigger-exit Zone"}));
  EXPECT_LT(box->Position().y, -1);
}

TEST_F(ContactsTest, ListenerMayDeactivateWhatEntersWithoutHarm) {
  SceneObject* zone = host->CreateObject("KillZone");
  auto* shape = zone->AddComponent<BoxCollider2D>();
  shape->Size = {10, 1};
  shape->IsTrigger = true;
  zone->AddComponent<ContactLog>()->deactivateOnTrigger = true;
  // Two boxes stacked on a table that reaches into the zone: the lower one enters first.
  SceneObject* a = Box("A", {0, 1.5f}, {0.5f, 0.5f});
  SceneObject* b = Box("B", {0, 2.5f}, {0.5f, 0.5f});
  auto* aLog = a->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_FALSE(b->ActiveSelf());
  EXPECT_FALSE(Body(a).InWorld());
  // The zone joined the world first, so it hears first; the box it removed hears nothing,
  // neither the entering nor an exit.
  EXPECT_TRUE(aLog->lines.empty());
  const Vec3 at = a->Position();
  Steps(10);
  EXPECT_EQ(a->Position(), at);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(ContactsTest, BodyOnAParentHearsTheContactsOfItsChildColliders) {
  Ground(0);
  SceneObject* cart = host->CreateObject("Cart");
  cart->SetPosition({0, 2});
  cart->AddComponent<Rigidbody2D>();
  auto* cartLog = cart->AddComponent<ContactLog>();
  SceneObject* wheel = host->CreateObject("Wheel", cart);
  wheel->AddComponent<CircleCollider2D>()->Radius = 0.3f;
  auto* wheelLog = wheel->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_EQ(cartLog->lines, std::vector<std::string>{"enter Ground"});
  EXPECT_EQ(wheelLog->lines, std::vector<std::string>{"enter Ground"});
  EXPECT_EQ(cartLog->last.OwnCollider, wheel->GetComponent<CircleCollider2D>());
}

TEST_F(ContactsTest, ColliderOfSeveralPiecesTouchesOnce) {
  // A V-shaped edge of two segments: the ball lands in the notch touching both.
  SceneObject* notch = host->CreateObject("Notch");
  notch->AddComponent<EdgeCollider2D>()->Points = {{-2, 2}, {0, 0}, {2, 2}};
  SceneObject* ball = Ball("Ball", {0, 3}, 0.5f);
  auto* ballLog = ball->AddComponent<ContactLog>();
  Steps(120);
  EXPECT_EQ(ballLog->lines, std::vector<std::string>{"enter Notch"});
  EXPECT_NEAR(ball->Position().y, 0.5f * std::sqrt(2.0f), 0.03f);
}

TEST_F(ContactsTest, DisabledListenersAndListenersThatThrowAreHandled) {
  Ground(0);
  SceneObject* ball = Ball("Ball", {0, 1});
  ball->AddComponent<Thrower>();
  auto* off = ball->AddComponent<ContactLog>();
  off->SetEnabled(false);
  auto* on = ball->AddComponent<ContactLog>();
  Steps(30);
  EXPECT_TRUE(off->lines.empty());
  EXPECT_EQ(on->lines, std::vector<std::string>{"enter Ground"});
  EXPECT_TRUE(log.HasError("boom")) << log.AllErrors();
}

TEST_F(ContactsTest, TriggersHearMovingBodiesAndOtherTriggersButNotScenery) {
  world->SetGravity({0, 0});
  SceneObject* zone = host->CreateObject("Zone");
  auto* zoneShape = zone->AddComponent<BoxCollider2D>();
  zoneShape->Size = {10, 10};
  zoneShape->IsTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  // Scenery and a kinematic body inside the zone: neither touches it, as scenery never
  // touches scenery.
  SceneObject* rock = host->CreateObject("Rock");
  rock->AddComponent<BoxCollider2D>();
  SceneObject* lift = Box("Lift", {2, 0});
  Body(lift).IsKinematic = true;
  // A moving trigger and a moving solid body do.
  SceneObject* probe = Ball("Probe", {-2, 0});
  probe->GetComponent<CircleCollider2D>()->IsTrigger = true;
  SceneObject* crate = Box("Crate", {0, 3});
  Steps(2);
  std::vector<std::string> heard = zoneLog->lines;
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"trigger-enter Crate", "trigger-enter Probe"}));
  // Each heard once, and each leaves once.
  Body(probe).SetVelocity({-200, 0});
  Body(crate).SetVelocity({0, 200});
  Steps(3);
  EXPECT_EQ(std::count(zoneLog->lines.begin(), zoneLog->lines.end(), "trigger-exit Probe"), 1);
  EXPECT_EQ(std::count(zoneLog->lines.begin(), zoneLog->lines.end(), "trigger-exit Crate"), 1);
  EXPECT_EQ(zoneLog->lines.size(), 4u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
