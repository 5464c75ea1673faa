// Ropes, rods and hinges: what they hold, how they break when a body goes, and how level
// files name them.
#include <cmath>

#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "tests/platform/physics2d/Physics2DFixture.h"

class JointsTest : public Physics2DTest {
 protected:
  // A new host and world for the next case of a table.
  void Fresh() {
    host.reset();
    host = std::make_unique<Host>();
    world = &host->AddSystem<Physics2D>();
  }
  // A body the world moves only when told: a hook in the sky that game code may remove.
  SceneObject* Hook(const std::string& name, Vec2 position) {
    SceneObject* o = Box(name, position, {0.4f, 0.4f});
    Body(o).IsKinematic = true;
    return o;
  }
  template <class J>
  J* Tie(SceneObject* o, SceneObject* to) {
    J* j = o->AddComponent<J>();
    if (to) j->ConnectedBody = &Body(to);
    return j;
  }
  // A plank `length` long lying along x with its left end at `left`.
  SceneObject* Plank(const std::string& name, Vec2 left, float length = 2) {
    return Box(name, left + Vec2{length / 2, 0}, {length, 0.2f});
  }
};

TEST_F(JointsTest, ARopeHoldsAStoneUntilTheBodyItHangsFromIsDestroyed) {
  SceneObject* hook = Hook("Hook", {0, 6});
  SceneObject* stone = Box("Stone", {0, 4}, {0.6f, 0.6f});
  auto* rope = Tie<DistanceJoint2D>(stone, hook);
  rope->Rope = true;
  Steps(60);
  ASSERT_TRUE(rope->Formed());
  EXPECT_NEAR(rope->CurrentLength(), 2.0f, 1e-4f) << "the length is the distance at forming";
  EXPECT_NEAR(stone->Position().y, 4.0f, 0.03f) << "the stone hangs where it was put";
  EXPECT_NEAR(Vec2::Distance(rope->WorldAnchor(), rope->ConnectedWorldAnchor()), 2.0f, 0.03f);

  hook->SetActive(false);  // what a destroyed brick does
  Steps(1);
  EXPECT_TRUE(rope->Broken());
  EXPECT_FALSE(rope->Formed());
  Steps(50);
  EXPECT_LT(stone->Position().y, 0.0f) << "a second of free fall from 4 m";

  // The level played again: its pieces come back whole, and so does the rope.
  stone->SetPosition({0, 4, 0});
  Body(stone).SetVelocity({});
  hook->SetActive(true);
  rope->SetEnabled(false);
  rope->SetEnabled(true);
  Steps(30);
  EXPECT_TRUE(rope->Formed());
  EXPECT_FALSE(rope->Broken());
  EXPECT_NEAR(stone->Position().y, 4.0f, 0.03f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(JointsTest, ARopeGoesSlackWhereARodPushesBack) {
  const struct {
    bool rope;
    bool rises;  // thrown up, it goes above where it hung
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    Fresh();
    SceneObject* hook = Hook("Hook", {0, 6});
    SceneObject* stone = Box("Stone", {0, 4}, {0.6f, 0.6f});
    Tie<DistanceJoint2D>(stone, hook)->Rope = c.rope;
    Steps(2);
    Body(stone).SetVelocity({0, 4});
    Steps(10);
    EXPECT_EQ(stone->Position().y > 4.3f, c.rises) << (c.rope ? "rope" : "rod") << " at " << stone->Position().y;
  }
}

TEST_F(JointsTest, AGivenLengthWinsOverTheDistanceAtForming) {
  SceneObject* hook = Hook("Hook", {0, 6});
  SceneObject* stone = Box("Stone", {0, 5}, {0.6f, 0.6f});
  auto* rope = Tie<DistanceJoint2D>(stone, hook);
  rope->Rope = true;
  rope->AutoLength = false;
  rope->Length = 3;
  Steps(100);
  EXPECT_NEAR(stone->Position().y, 3.0f, 0.05f) << "it falls until the line is taut";
}

TEST_F(JointsTest, HingesSwingWithinTheirLimitsAndTurnByTheirMotor) {
  const struct {
    const char* what;
    bool limits;
    float lower, upper;
    bool motor;
    float speed;
    float angle;  // after two seconds, degrees
  } cases[] = {
      {"free, it hangs straight down", false, 0, 0, false, 0, -90},
      {"stopped at its lower limit", true, -30, 30, false, 0, -30},
      {"limits given the wrong way round", true, 20, -45, false, 0, -45},
      {"driven against gravity", false, 0, 0, true, 30, 60},
  };
  for (const auto& c : cases) {
    Fresh();
    log.Clear();
    // A plank pinned to the world at its left end.
    SceneObject* plank = Plank("Plank", {0, 5});
    auto* hinge = Tie<HingeJoint2D>(plank, nullptr);
    hinge->Anchor = {-1, 0};
    hinge->UseLimits = c.limits;
    hinge->LowerAngle = c.lower;
    hinge->UpperAngle = c.upper;
    hinge->UseMotor = c.motor;
    hinge->MotorSpeed = c.speed;
    hinge->MaxMotorTorque = 1e4f;
    Body(plank).AngularDrag = 2;  // so that a free swing settles within the time
    Steps(c.motor ? 100 : 400);
    EXPECT_NEAR(hinge->Angle(), c.angle, 3.0f) << c.what;
    EXPECT_NEAR(Vec2::Distance(hinge->WorldAnchor(), {0, 5}), 0.0f, 0.02f) << c.what << ": the pin stays";
    EXPECT_EQ(!log.errors.empty(), c.lower > c.upper) << c.what << "\n" << log.AllErrors();
  }
}

TEST_F(JointsTest, ABridgeOfHingedPlanksSagsBetweenItsPostsAndSwingsDownWhenOneGoes) {
  // Four planks pinned to each other, the first to the world, the last to a post.
  std::vector<SceneObject*> planks;
  for (int i = 0; i < 4; ++i) planks.push_back(Plank("Plank" + std::to_string(i), {static_cast<float>(i) * 1.0f, 4}, 1.0f));
  for (int i = 0; i < 4; ++i) {
    auto* hinge = Tie<HingeJoint2D>(planks[static_cast<size_t>(i)], i ? planks[static_cast<size_t>(i - 1)] : nullptr);
    hinge->Anchor = {-0.5f, 0};
  }
  SceneObject* post = Hook("Post", {4.2f, 4});
  auto* last = Tie<HingeJoint2D>(planks[3], post);
  // A second joint on one object: the hinge at the plank's right end.
  last->Anchor = {0.5f, 0};
  Steps(100);
  EXPECT_GT(planks[1]->Position().y, 3.0f) << "held at both ends, the bridge stands";
  EXPECT_LT(planks[1]->Position().y, 4.0f) << "and sags under its weight";

  post->SetActive(false);
  Steps(150);
  EXPECT_TRUE(last->Broken());
  EXPECT_LT(planks[3]->Position().y, 2.5f) << "the free end swung down";
  EXPECT_NEAR(planks[0]->GetComponent<HingeJoint2D>()->WorldAnchor().y, 4.0f, 0.05f) << "the first pin holds";
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(JointsTest, AJointWaitsForItsBodiesAndHoldsNothingWhenItCannot) {
  SceneObject* hook = Hook("Hook", {0, 6});
  hook->SetActive(false);
  SceneObject* stone = Box("Stone", {0, 4}, {0.6f, 0.6f});
  auto* rope = Tie<DistanceJoint2D>(stone, hook);
  Steps(3);
  EXPECT_FALSE(rope->Formed()) << "its connected body is not in the world yet";
  EXPECT_FALSE(rope->Broken());
  hook->SetActive(true);
  stone->SetPosition({0, 4, 0});
  Steps(1);
  EXPECT_TRUE(rope->Formed());

  // Tied to its own body: one error line, and nothing held.
  SceneObject* odd = Box("Odd", {5, 4});
  auto* self = Tie<HingeJoint2D>(odd, odd);
  Steps(1);
  EXPECT_FALSE(self->Formed());
  EXPECT_TRUE(self->Broken());
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_TRUE(log.HasError("PHYSICS2D: [HingeJoint2D on 'Odd'] is connected to its own body")) << log.AllErrors();

  // A body destroyed before the joint formed leaves it holding nothing, not tied to the world.
  SceneObject* gone = Hook("Gone", {8, 6});
  SceneObject* weight = Box("Weight", {8, 4}, {0.6f, 0.6f});
  auto* orphan = weight->AddComponent<DistanceJoint2D>();
  orphan->SetEnabled(false);
  orphan->ConnectedBody = &Body(gone);
  host->Destroy(gone);
  Steps(1);
  orphan->SetEnabled(true);
  Steps(20);
  EXPECT_FALSE(orphan->Formed());
  EXPECT_LT(weight->Position().y, 3.9f) << "it fell";
}

TEST_F(JointsTest, LevelFilesNameTheOtherBodyBesideTheirOwnAndKeepFieldsInRange) {
  const std::string good = R"({"name": "1", "children": [
    {"name": "Hook", "position": [0, 6], "components": [{"type": "Rigidbody2D", "IsKinematic": true},
                                                        {"type": "BoxCollider2D"}]},
    {"name": "Stone", "position": [0, 4], "components": [{"type": "BoxCollider2D"},
      {"type": "DistanceJoint2D", "ConnectedBody": "../Hook", "Rope": true, "Anchor": [0, 0.3]}]},
    {"name": "Gate", "position": [3, 4], "components": [{"type": "BoxCollider2D"},
      {"type": "HingeJoint2D", "Anchor": [-0.5, 0], "UseLimits": true, "LowerAngle": -45, "UpperAngle": 10,
       "UseMotor": true, "MotorSpeed": -20, "MaxMotorTorque": 50}]}]})";
  SceneObject* levels = host->CreateObject("Levels");
  SceneObject* level = host->LoadObjectText(good, "level.json", *levels, false);
  ASSERT_NE(level, nullptr) << log.AllErrors();
  auto* rope = level->FindChild("Stone")->GetComponent<DistanceJoint2D>();
  ASSERT_NE(rope, nullptr);
  EXPECT_EQ(rope->ConnectedBody.Get(), level->FindChild("Hook")->GetComponent<Rigidbody2D>());
  EXPECT_NE(level->FindChild("Stone")->GetComponent<Rigidbody2D>(), nullptr) << "a joint brings its body";
  Steps(2);
  EXPECT_TRUE(rope->Formed());
  EXPECT_NEAR(rope->CurrentLength(), 1.7f, 1e-4f);
  EXPECT_TRUE(level->FindChild("Gate")->GetComponent<HingeJoint2D>()->Formed());

  const struct {
    const char* component;
    const char* error;
  } bad[] = {
      {R"({"type": "DistanceJoint2D", "Length": -1})", "DistanceJoint2D: field 'Length': value -1 is under the least of 0"},
      {R"({"type": "DistanceJoint2D", "Length": 1e39})", "DistanceJoint2D: field 'Length': value 1e+39 is over the limit of 1000"},
      {R"({"type": "DistanceJoint2D", "Anchor": [0, 20000]})", "DistanceJoint2D: field 'Anchor': value 20000 is over the limit of 10000"},
      {R"({"type": "DistanceJoint2D", "ConnectedAnchor": [-1e5, 0]})", "DistanceJoint2D: field 'ConnectedAnchor': value -100000 is under the least of -10000"},
      {R"({"type": "DistanceJoint2D", "Rope": 1})", "DistanceJoint2D: field 'Rope': wrong type"},
      {R"({"type": "HingeJoint2D", "LowerAngle": -200})", "HingeJoint2D: field 'LowerAngle': value -200 is under the least of -180"},
      {R"({"type": "HingeJoint2D", "UpperAngle": 181})", "HingeJoint2D: field 'UpperAngle': value 181 is over the limit of 180"},
      {R"({"type": "HingeJoint2D", "MotorSpeed": 4000})", "HingeJoint2D: field 'MotorSpeed': value 4000 is over the limit of 3600"},
      {R"({"type": "HingeJoint2D", "MaxMotorTorque": -5})", "HingeJoint2D: field 'MaxMotorTorque': value -5 is under the least of 0"},
      {R"({"type": "HingeJoint2D", "ConnectedBody": "../Nobody"})", "dangling reference: no object at '../Nobody'"},
      {R"({"type": "HingeJoint2D", "ConnectedBody": "../../Hook"})", "dangling reference: no object at '../../Hook'"},
      {R"({"type": "HingeJoint2D", "ConnectedBody": "../Plain"})", "'../Plain' has no Rigidbody2D component"},
  };
  for (const auto& c : bad) {
    log.Clear();
    const std::string text = std::string(R"({"name": "2", "children": [{"name": "Plain"}, {"name": "Hook", "components": [{"type": "Rigidbody2D"}]},
      {"name": "Piece", "components": [)") + c.component + "]}]}";
    EXPECT_EQ(host->LoadObjectText(text, "bad.json", *levels, false), nullptr) << c.component;
    ASSERT_EQ(log.errors.size(), 1u) << c.component << "\n" << log.AllErrors();
    EXPECT_TRUE(log.HasError("SCENE: [bad.json] object '2/Piece")) << log.AllErrors();
    EXPECT_TRUE(log.HasError(c.error)) << c.component << "\n" << log.AllErrors();
  }
  EXPECT_EQ(levels->ChildCount(), 1u) << "nothing of a bad file joined";
}
