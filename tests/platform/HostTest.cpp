// Scene objects and components: hooks and their order, activation through the hierarchy,
// destruction, transforms and parenting, finding, persistent roots, quitting, the clock.
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/common/TestHost.h"

namespace {
std::vector<std::string> g_calls;

// Records every hook it receives as "<object>:<hook>".
class Probe : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectModelProbe";
  using Base = Behaviour;
  bool ThrowInUpdate = false;
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override {
    Note("update");
    if (ThrowInUpdate) throw std::runtime_error("boom");
  }
  void OnLateUpdate() override { Note("late"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnQuit() override { Note("quit"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* hook) { g_calls.push_back(Owner().Name() + ":" + hook); }
};

// Counts fixed steps and nothing else, so it joins only the fixed-step list.
class FixedCounter : public Behaviour {
 public:
  static constexpr const char* ClassName = "FixedCounter";
  using Base = Behaviour;
  int steps = 0;
  void OnFixedUpdate() override { ++steps; }
};

class ObjectModelTest : public HostTest {
 protected:
  ObjectModelTest() { g_calls.clear(); }
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  // The calls without fixed steps, whose number per frame depends on the frame time.
  std::vector<std::string> TakeFrameHooks() {
    std::vector<std::string> calls = Take();
    std::erase_if(calls, [](const std::string& c) { return c.ends_with(":fixed"); });
    return calls;
  }
};

using Calls = std::vector<std::string>;

TEST_F(ObjectModelTest, HooksRunInLifecycleOrder) {
  SceneObject* a = host->CreateObject("A");
  a->AddComponent<Probe>();
  EXPECT_EQ(Take(), (Calls{"A:create", "A:enable"})) << "creation on an active object runs at once";

  Frames(1, 0.02);  // exactly one fixed step, but the component has not started yet
  EXPECT_EQ(Take(), (Calls{"A:start", "A:update", "A:late"}));
  Frames(1, 0.02);
  EXPECT_EQ(Take(), (Calls{"A:fixed", "A:update", "A:late"}));
}

TEST_F(ObjectModelTest, ComponentOnInactiveObjectWaitsForActivation) {
  SceneObject* a = host->CreateObject("A");
  a->SetActive(false);
  a->AddComponent<Probe>();
  Frames(2);
  EXPECT_TRUE(Take().empty());
  a->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"A:create", "A:enable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"A:start", "A:update", "A:late"}));
}

TEST_F(ObjectModelTest, ActivationFollowsTheHierarchy) {
  SceneObject* parent = host->CreateObject("P");
  SceneObject* child = host->CreateObject("C", parent);
  SceneObject* off = host->CreateObject("Off", parent);
  off->SetActive(false);
  child->AddComponent<Probe>();
  off->AddComponent<Probe>();
  Frames(1);
  Take();

  parent->SetActive(false);
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(Take(), (Calls{"C:disable"}));
  Frames(1);
  EXPECT_TRUE(Take().empty()) << "nothing under an inactive parent is updated";

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"C:enable"})) << "an object switched off itself stays off";
  EXPECT_FALSE(off->ActiveInHierarchy());
  Frames(1);
  EXPECT_EQ(TakeFrameHooks(), (Calls{"C:update", "C:late"})) << "start ran once, before the first frame";
}

TEST_F(ObjectModelTest, DisabledBehaviourGetsNoFrames) {
  auto* p = host->CreateObject("A")->AddComponent<Probe>();
  Frames(1);
  Take();
  p->SetEnabled(false);
  EXPECT_EQ(Take(), (Calls{"A:disable"}));
  Frames(2);
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(TakeFrameHooks(), (Calls{"A:enable", "A:update", "A:late"}));
}

TEST_F(ObjectModelTest, ErrorInAHookIsLoggedAndTheFrameGoesOn) {
  host->CreateObject("Bad")->AddComponent<Probe>()->ThrowInUpdate = true;
  host->CreateObject("Good")->AddComponent<Probe>();
  Frames(1);
  Calls calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Good:update"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Good:late"), calls.end());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("ObjectModelProbe on 'Bad'"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("OnUpdate: boom"), std::string::npos) << log.errors[0];
}

class Killer : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectModelKiller";
  using Base = Behaviour;
  SceneObject* victim = nullptr;
  void OnUpdate() override {
    Host::Current().Destroy(victim);
    victimStillThere = victim->Name() == "V";  // still usable for the rest of the frame
  }
  bool victimStillThere = false;
};

TEST_F(ObjectModelTest, DestroyHappensAtTheEndOfTheFrame) {
  SceneObject* victim = host->CreateObject("V");
  host->CreateObject("Child", victim)->AddComponent<Probe>();
  auto* killer = host->CreateObject("K")->AddComponent<Killer>();
  killer->victim = victim;
  Ref<SceneObject> ref(victim);
  Frames(1);
  killer->SetEnabled(false);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_TRUE(killer->victimStillThere);
  EXPECT_THROW(ref->Name(), DestroyedObjectError);
  Calls calls = Take();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "Child:disable");
  EXPECT_EQ(calls.back(), "Child:destroy");
  EXPECT_EQ(host->Find("V"), nullptr);
  Ref<SceneObject> never;
  EXPECT_THROW(never->Name(), NullReferenceError);
}

// Destroys more objects from its own OnDestroy, as game code may.
class ChainKiller : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectModelChainKiller";
  using Base = Behaviour;
  SceneObject* next = nullptr;
  void OnDestroy() override {
    g_calls.push_back(Owner().Name() + ":destroy");
    if (next) Host::Current().Destroy(next);
  }
};

// Destroys a list of objects in its update.
class Doomer : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectModelDoomer";
  using Base = Behaviour;
  std::vector<SceneObject*> doomed;
  void OnUpdate() override {
    for (SceneObject* o : doomed) Host::Current().Destroy(o);
    doomed.clear();
  }
};

TEST_F(ObjectModelTest, DestroyingManyInAFrameKeepsHookOrderTagOrderAndWhatStays) {
  // Twelve tagged roots, every third with a probed child; a parent and its child both
  // asked for; one whose destruction asks for another's; and a hole-ridden tag list after.
  std::vector<SceneObject*> roots;
  for (int i = 0; i < 12; ++i) {
    SceneObject* o = host->CreateObject("R" + std::to_string(i));
    o->SetTag("Crate");
    if (i % 3 == 0) host->CreateObject("C" + std::to_string(i), o)->AddComponent<Probe>();
    roots.push_back(o);
  }
  auto* chain = roots[1]->AddComponent<ChainKiller>();
  chain->next = roots[10];
  auto* doomer = host->CreateObject("Doomer")->AddComponent<Doomer>();
  Frames(1);
  doomer->doomed = {roots[3]->Child(0), roots[0], roots[1], roots[3], roots[4], roots[6], roots[7], roots[9]};
  Take();
  Frames(1);
  std::erase_if(g_calls, [](const std::string& c) { return c.ends_with(":update") || c.ends_with(":late"); });
  EXPECT_EQ(TakeFrameHooks(), (Calls{"C3:disable", "C3:destroy", "C0:disable", "C0:destroy", "R1:destroy",
                                     "C6:disable", "C6:destroy", "C9:disable", "C9:destroy"}))
      << "in the order asked for, each once; what a hook asks for goes in the same frame";
  std::vector<std::string> left;
  for (const auto& r : host->Roots()) left.push_back(r->Name());
  EXPECT_EQ(left, (Calls{"R2", "R5", "R8", "R11", "Doomer"}));
  std::vector<SceneObject*> crates;
  host->FindAllWithTag("Crate", crates);
  EXPECT_EQ(crates, (std::vector<SceneObject*>{roots[2], roots[5], roots[8], roots[11]}));
  EXPECT_EQ(host->FindWithTag("Crate"), roots[2]);
  roots[5]->SetTag("Other");
  roots[2]->SetTag("Crate");  // the same tag again changes nothing
  host->FindAllWithTag("Crate", crates);
  EXPECT_EQ(crates, (std::vector<SceneObject*>{roots[2], roots[8], roots[11]}));
  SceneObject* late = host->CreateObject("Late");
  late->SetTag("Crate");
  host->FindAllWithTag("Crate", crates);
  EXPECT_EQ(crates, (std::vector<SceneObject*>{roots[2], roots[8], roots[11], late}));
  host->UnloadScene();
  EXPECT_TRUE(host->Roots().empty());
  EXPECT_EQ(host->FindWithTag("Crate"), nullptr);
}

TEST_F(ObjectModelTest, WorldTransformComposesParents) {
  SceneObject* parent = host->CreateObject("P");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 1});
  SceneObject* child = host->CreateObject("C", parent);
  child->SetLocalPosition({1, 0, 0});
  Vec3 p = child->Position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  child->SetPosition({10, -4, 0});
  EXPECT_NEAR(child->LocalPosition().x, -2, 1e-5);
  EXPECT_NEAR(child->LocalPosition().y, 0, 1e-5);
  EXPECT_NEAR(child->Rotation().AngleZ(), 90, 1e-4);
  EXPECT_NEAR(child->LossyScale().x, 2, 1e-6);
}

TEST_F(ObjectModelTest, PositionAndRotationAtOnceEqualTheTwoSettersUnderATurnedParent) {
  SceneObject* parent = host->CreateObject("P");
  parent->SetPosition({3, 1, 0});
  parent->SetEulerAngles({0, 0, 30});
  parent->SetLocalScale({2, 0.5f, 1});
  SceneObject* one = host->CreateObject("One", parent);
  SceneObject* two = host->CreateObject("Two", parent);
  const Vec3 p{-4, 7, 2};
  const Quat q = Quat::AngleAxis(-75, {0, 0, 1});
  one->SetPosition(p);
  one->SetRotation(q);
  two->SetPositionAndRotation(p, q);
  EXPECT_EQ(two->LocalPosition(), one->LocalPosition());
  EXPECT_EQ(two->LocalRotation(), one->LocalRotation());
}

TEST_F(ObjectModelTest, ParentingKeepsWorldOrLocalPose) {
  struct Case {
    bool keepWorld;
    Vec3 expectLocal;
    Vec3 expectWorld;
  };
  for (const Case& c : {Case{true, {-1, -2, 0}, {4, 3, 0}}, Case{false, {4, 3, 0}, {9, 8, 0}}}) {
    SceneObject* parent = host->CreateObject("P");
    parent->SetPosition({5, 5, 0});
    SceneObject* obj = host->CreateObject("O");
    obj->SetPosition({4, 3, 0});
    obj->SetParent(parent, c.keepWorld);
    EXPECT_EQ(obj->Parent(), parent);
    EXPECT_EQ(obj->LocalPosition(), c.expectLocal) << "keepWorld=" << c.keepWorld;
    EXPECT_EQ(obj->Position(), c.expectWorld) << "keepWorld=" << c.keepWorld;
    EXPECT_EQ(obj->Path(), "P/O");
    obj->SetParent(nullptr);
    EXPECT_EQ(obj->Position(), c.expectWorld) << "back to the roots, world pose kept";
    host->Destroy(parent);
    host->Destroy(obj);
  }
}

TEST_F(ObjectModelTest, ParentingUnderAnInactiveParentDeactivates) {
  SceneObject* off = host->CreateObject("Off");
  off->SetActive(false);
  SceneObject* obj = host->CreateObject("O");
  obj->AddComponent<Probe>();
  Take();
  obj->SetParent(off);
  EXPECT_FALSE(obj->ActiveInHierarchy());
  EXPECT_EQ(Take(), (Calls{"O:disable"}));
  obj->SetParent(obj);  // refused: an object cannot contain itself
  EXPECT_TRUE(log.HasError("inside it"));
}

TEST_F(ObjectModelTest, FindingByPathTagAndClass) {
  SceneObject* canvas = host->CreateObject("Canvas");
  SceneObject* hidden = host->CreateObject("View", canvas);
  hidden->SetActive(false);
  SceneObject* shown = host->CreateObject("View", canvas);
  SceneObject* button = host->CreateObject("Button", shown);
  button->AddComponent<Probe>();
  SceneObject* pig1 = host->CreateObject("Pig1");
  SceneObject* pig2 = host->CreateObject("Pig2");
  pig1->SetTag("Pig");
  pig2->SetTag("Pig");

  EXPECT_EQ(host->Find("Canvas/View"), shown) << "an inactive namesake is passed over";
  EXPECT_EQ(host->Find("/Canvas/View/Button"), button);
  EXPECT_EQ(host->FindAny("Canvas/View"), hidden);
  EXPECT_EQ(host->Find("Canvas/Nothing"), nullptr);
  EXPECT_EQ(host->Find("View"), nullptr) << "paths start at a root";
  EXPECT_EQ(canvas->FindChild("View/Button"), button);

  EXPECT_EQ(host->FindWithTag("Pig"), pig1);
  pig1->SetActive(false);
  EXPECT_EQ(host->FindWithTag("Pig"), pig2);
  std::vector<SceneObject*> pigs;
  host->FindAllWithTag("Pig", pigs);
  EXPECT_EQ(pigs, std::vector<SceneObject*>{pig2});
  pig2->SetTag("Brick");
  host->FindAllWithTag("Pig", pigs);
  EXPECT_TRUE(pigs.empty());
  EXPECT_EQ(host->FindWithTag("Nobody"), nullptr);

  EXPECT_EQ(host->FindObjectOfType<Probe>(), button->GetComponent<Probe>());
  shown->SetActive(false);
  EXPECT_EQ(host->FindObjectOfType<Probe>(), nullptr);
}

// Runs a step of the test inside a frame's updates, where destruction waits for the frame's end.
class InFrame : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectModelInFrame";
  using Base = Behaviour;
  std::function<void()> step;
  void OnUpdate() override {
    if (step) std::exchange(step, {})();
  }
};

TEST_F(ObjectModelTest, TagCountsAgreeWithFindingByTagThroughEveryChange) {
  // A camp of pigs under one parent, a pig of its own, a template pig; each change below may
  // move what finding by tag finds, and the kept count must move with it.
  SceneObject* camp = host->CreateObject("Camp");
  std::vector<SceneObject*> pigs;
  for (int i = 0; i < 3; ++i) {
    pigs.push_back(host->CreateObject("Pig" + std::to_string(i), camp));
    pigs.back()->SetTag("Pig");
  }
  SceneObject* loner = host->CreateObject("Loner");
  loner->SetTag("Pig");
  SceneObject* stored = host->CreateTemplate("Stored");
  stored->SetTag("Pig");
  SceneObject* shed = host->CreateObject("Shed");
  shed->SetActive(false);
  auto* frame = host->CreateObject("Frame")->AddComponent<InFrame>();
  auto agree = [this](const std::string& after) {
    for (const char* tag : {"Pig", "Brick"}) {
      std::vector<SceneObject*> found;
      host->FindAllWithTag(tag, found);
      EXPECT_EQ(host->CountWithTag(host->FindTagId(tag)), found.size()) << tag << " after " << after;
    }
  };
  auto inFrame = [&](std::function<void()> step, const std::string& name) {
    frame->step = [&agree, step, name] {
      step();
      agree(name + ", in its frame");
    };
    Frames(1);
    agree(name);
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"the camp hidden", [&] { camp->SetActive(false); }},
      {"a pig hidden inside the hidden camp", [&] { pigs[0]->SetActive(false); }},
      {"the camp shown again", [&] { camp->SetActive(true); }},
      {"a template copied into the scene", [&] { host->Instantiate(*stored); }},
      {"a copy of the camp made inactive", [&] { host->Instantiate(*camp, shed); }},
      {"a pig retagged", [&] { pigs[1]->SetTag("Brick"); }},
      {"a hidden pig retagged", [&] { pigs[0]->SetTag("Brick"); }},
      {"the loner moved into the hidden shed", [&] { loner->SetParent(shed, true); }},
      {"the loner moved out again", [&] { loner->SetParent(nullptr, true); }},
      {"the shed shown", [&] { shed->SetActive(true); }},
      {"the loner destroyed in a frame", [&] { inFrame([&] { host->Destroy(loner); }, "the loner's destruction"); }},
      {"the camp destroyed in a frame", [&] { inFrame([&] { host->Destroy(camp); }, "the camp's destruction"); }},
      {"a pig made and destroyed in one frame",
       [&] {
         inFrame(
             [&] {
               SceneObject* brief = host->CreateObject("Brief");
               brief->SetTag("Pig");
               host->Destroy(brief);
             },
             "the brief pig");
       }},
      {"the scene unloaded", [&] { host->UnloadScene(); }},
  };
  agree("the start");
  EXPECT_EQ(host->CountWithTag(host->FindTagId("Pig")), 4u);
  for (const Change& change : changes) {
    change.apply();
    agree(change.name);
  }
  EXPECT_EQ(host->CountWithTag(host->FindTagId("Pig")), 0u);
  EXPECT_EQ(host->CountWithTag(host->FindTagId("Nobody")), 0u) << "a tag never given";
}

TEST_F(ObjectModelTest, PersistentRootsSurviveSceneChanges) {
  TempDir dir;
  std::string scene = dir.Write("s.json", R"({"objects":[{"name":"Level"}]})");
  ASSERT_TRUE(host->LoadScene(scene)) << log.AllErrors();
  SceneObject* keep = host->CreateObject("Keep");
  host->CreateObject("Inside", keep)->AddComponent<Probe>();
  host->MarkPersistent(keep);
  host->CreateObject("Drop");
  ASSERT_TRUE(host->LoadScene(scene));
  EXPECT_NE(host->Find("Keep/Inside"), nullptr);
  EXPECT_EQ(host->Find("Drop"), nullptr);
  EXPECT_NE(host->Find("Level"), nullptr);
  host->UnloadScene();
  EXPECT_EQ(host->Find("Level"), nullptr);
  EXPECT_NE(host->Find("Keep"), nullptr);
}

TEST_F(ObjectModelTest, QuitTellsEveryCreatedComponent) {
  host->CreateObject("A")->AddComponent<Probe>();
  SceneObject* off = host->CreateObject("Off");
  off->SetActive(false);
  off->AddComponent<Probe>();  // never created, so never told
  Take();
  host->Quit();
  EXPECT_EQ(Take(), (Calls{"A:quit"}));
  EXPECT_TRUE(host->QuitRequested());
  HeadlessDriver driver(*host);
  EXPECT_EQ(driver.Run(10), 0u) << "the driver stops once quitting";
}

TEST_F(ObjectModelTest, ClockCountsFixedStepsAndCapsFrameTime) {
  auto* counter = host->CreateObject("F")->AddComponent<FixedCounter>();
  Frames(1, 0.02);
  counter->steps = 0;
  Frames(60, 1.0 / 60.0);
  EXPECT_EQ(counter->steps, 50) << "one second at a 0.02 s step";

  counter->steps = 0;
  host->RunFrame(5.0);  // a stall
  const Clock& clock = host->GetClock();
  EXPECT_FLOAT_EQ(clock.RealDeltaTime(), 5.0f);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), clock.MaxDeltaTime());
  EXPECT_EQ(counter->steps, 16) << "a third of a second of steps, not five seconds";
  EXPECT_NEAR(clock.RealTime() - clock.Time(), 5.0 - 1.0 / 3.0, 1e-6);
}
}  // namespace

namespace {
struct FirstSystem : HostSystem {};
struct SecondSystem : HostSystem {};
struct DerivedSystem final : SecondSystem {};
}  // namespace

// A system asked for is the first that is one, found again after each system is added (an
// answer of none included), from another thread too, and by a later host as its own; asked
// for through the host or through the kept answer of FindSystem alike.
TEST_F(ObjectModelTest, SystemsAreFoundAsTheyAreAddedWhateverWasAskedBefore) {
  auto found = [this]<class T>(T* expected, const char* when) {
    EXPECT_EQ(host->GetSystem<T>(), expected) << when;
    EXPECT_EQ(Host::FindSystem<T>(), expected) << when << ", kept";
  };
  found(static_cast<SecondSystem*>(nullptr), "before any");
  auto& first = host->AddSystem<FirstSystem>();
  found(&first, "the first added");
  found(static_cast<SecondSystem*>(nullptr), "the first added");
  auto& derived = host->AddSystem<DerivedSystem>();
  found(static_cast<SecondSystem*>(&derived), "a derived one added");
  auto& second = host->AddSystem<SecondSystem>();
  found(static_cast<SecondSystem*>(&derived), "another added after it");  // the first that is one
  found(&derived, "another added after it");
  found(&first, "another added after it");
  SecondSystem* fromThread = nullptr;
  SecondSystem* keptFromThread = nullptr;
  std::thread([&] {
    fromThread = host->GetSystem<SecondSystem>();
    keptFromThread = Host::FindSystem<SecondSystem>();
  }).join();
  EXPECT_EQ(fromThread, &derived);
  EXPECT_EQ(keptFromThread, &derived);
  EXPECT_NE(&second, &derived);
  host.reset();
  EXPECT_EQ(Host::FindSystem<SecondSystem>(), nullptr) << "no host";
  host = std::make_unique<Host>();
  found(static_cast<SecondSystem*>(nullptr), "a new host, without the old one's");
  auto& again = host->AddSystem<SecondSystem>();
  found(&again, "the new host's own");
}
