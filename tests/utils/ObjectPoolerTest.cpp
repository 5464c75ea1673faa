// The object pool: the build before the first frame, free copies by activity in the
// hierarchy, growth by one, exact names, shared names, and placing copies.
#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "utils/ObjectPooler.h"

namespace {
// Remembers where its object was when it became active.
class Spot : public Behaviour {
 public:
  static constexpr const char* ClassName = "PoolSpot";
  using Base = Behaviour;
  // A position no test uses, so a copy that was never enabled cannot pass for one enabled at the
  // origin.
  Vec3 enabledAt{-99, -99, -99};
  int enables = 0;
  void OnEnable() override {
    enabledAt = Owner().Position();
    ++enables;
  }
};

// Builds pools from templates that carry a Spot, and reads the copies back as plain pointers so
// that tests can compare identity and order.
class ObjectPoolerTest : public HostTest {
 protected:
  SceneObject* Template(const std::string& name, bool active = true) {
    SceneObject* t = host->CreateTemplate(name);
    // The state is set before Spot is added, so on an inactive template the component joins an
    // object that is already inactive.
    t->SetActive(active);
    t->AddComponent<Spot>();
    return t;
  }
  ObjectPooler* Pooler(std::vector<Pool> pools) {
    auto* p = host->CreateObject("Pools")->AddComponent<ObjectPooler>();
    // The pools are set after the component exists but before a frame has run. The build reads
    // them then, so the two lines must keep this order.
    p->ObjectTemplates = std::move(pools);
    Frames(1);  // the build runs before the pooler's first frame
    return p;
  }
  static std::vector<SceneObject*> Copies(const ObjectPooler& p, size_t pool) {
    std::vector<SceneObject*> out;
    for (const auto& r : p.PooledObjects(pool)) out.push_back(r.Get());
    return out;
  }
};

TEST_F(ObjectPoolerTest, BuildMakesInactiveCopiesUnderTheContainer) {
  // The counts cover the normal case, zero and a negative number, which has to behave like zero.
  ObjectPooler* p = Pooler({{Template("MtnDew"), 3}, {Template("Nuke"), 0}, {Template("Sanic"), -2}});
  EXPECT_EQ(ObjectPooler::Instance(), p);
  SceneObject* container = host->Find("ObjectPool");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container, p->Container());
  EXPECT_FALSE(container->IsPersistent());
  auto copies = Copies(*p, 0);
  ASSERT_EQ(copies.size(), 3u);
  for (SceneObject* c : copies) {
    EXPECT_EQ(c->Name(), "MtnDew") << "no copy suffix";
    EXPECT_EQ(c->Parent(), container);
    EXPECT_FALSE(c->ActiveSelf());
  }
  EXPECT_TRUE(p->PooledObjects(1).empty());
  EXPECT_TRUE(p->PooledObjects(2).empty());
}

TEST_F(ObjectPoolerTest, GrowsByOneWhenEveryCopyIsInUse) {
  ObjectPooler* p = Pooler({{Template("MtnDew"), 3}});
  std::vector<SceneObject*> taken;
  // Instantiate activates what it hands out, so each call finds the previous copies busy and moves
  // on to the next.
  for (int i = 0; i < 3; ++i) taken.push_back(p->Instantiate("MtnDew"));
  EXPECT_EQ(taken, Copies(*p, 0)) << "the first free copy in filing order each time";
  SceneObject* fourth = p->Instantiate("MtnDew");
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(Copies(*p, 0).size(), 4u);
  EXPECT_EQ(Copies(*p, 0).back(), fourth);
  EXPECT_EQ(fourth->Name(), "MtnDew");
  EXPECT_EQ(fourth->Parent(), p->Container());

  // Given back in the order 2, 0, the reverse of filing order, so the two possible rules for
  // choosing a copy give different answers.
  taken[2]->SetActive(false);
  taken[0]->SetActive(false);
  EXPECT_EQ(p->Instantiate("MtnDew"), taken[0]) << "first inactive in filing order, not the last given back";
  EXPECT_EQ(p->Instantiate("MtnDew"), taken[2]);
  EXPECT_EQ(Copies(*p, 0).size(), 4u) << "nothing new while a copy was free";
}

TEST_F(ObjectPoolerTest, EmptyPoolMakesItsFirstCopyOnRequest) {
  ObjectPooler* p = Pooler({{Template("Nuke"), 0}});
  // GetPooledObject does not activate anything, so the active state checked below can come only
  // from the template.
  SceneObject* c = p->GetPooledObject("Nuke");
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->ActiveSelf()) << "a copy of an active template made by growth is active already";
  EXPECT_EQ(Copies(*p, 0), std::vector<SceneObject*>{c});
}

TEST_F(ObjectPoolerTest, GetPooledObjectReturnsTheCopyUnchanged) {
  ObjectPooler* p = Pooler({{Template("Smoke"), 1}});
  SceneObject* c = Copies(*p, 0)[0];
  // A position away from the origin, so a reset on request would be noticed.
  c->SetPosition({4, 5, 0});
  EXPECT_EQ(p->GetPooledObject("Smoke"), c);
  EXPECT_FALSE(c->ActiveSelf());
  EXPECT_EQ(c->Position(), Vec3(4, 5, 0));
}

TEST_F(ObjectPoolerTest, NamesMatchExactly) {
  ObjectPooler* p = Pooler({{Template("MtnDew"), 1}});
  // One name each for wrong case, a trailing space, a missing last letter and no text at all.
  for (const char* name : {"mtndew", "MtnDew ", "MtnDe", ""}) {
    // Emptied for each name, so the count of one error below belongs to this name alone.
    log.Clear();
    EXPECT_EQ(p->GetPooledObject(name), nullptr) << "'" << name << "'";
    // GetPooledObject reports an unknown name only by returning null; the error comes from
    // Instantiate.
    EXPECT_TRUE(log.errors.empty());
    // A non-null value that is only compared and must not be dereferenced. It shows that a failed
    // Instantiate writes null instead of leaving the caller's pointer alone.
    SceneObject* go = reinterpret_cast<SceneObject*>(1);
    p->Instantiate(name, Vec3{}, go);
    EXPECT_EQ(go, nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0], "Object '" + std::string(name) + "' is not assigned in ObjectPooler");
  }
}

TEST_F(ObjectPoolerTest, CopyUnderAnInactiveParentIsFree) {
  ObjectPooler* p = Pooler({{Template("Hitmark"), 1}});
  SceneObject* c = p->Instantiate("Hitmark");
  SceneObject* shelf = host->CreateObject("Shelf");
  c->SetParent(shelf);
  // The copy keeps its own active flag but is no longer active in the hierarchy, and that is what
  // makes it free.
  shelf->SetActive(false);
  EXPECT_TRUE(c->ActiveSelf());
  EXPECT_EQ(p->GetPooledObject("Hitmark"), c);
}

TEST_F(ObjectPoolerTest, PoolsSharingANameShareTheirCopies) {
  SceneObject* first = Template("Score");
  // Inactive, unlike the first, so the state of a grown copy tells which template it was made
  // from.
  SceneObject* second = Template("Score", false);
  ObjectPooler* p = Pooler({{first, 1}, {second, 1}});
  auto a = Copies(*p, 0), b = Copies(*p, 1);
  ASSERT_EQ(a.size(), 2u) << "every copy of either is filed in both lists";
  EXPECT_EQ(a, b);
  SceneObject* x = p->Instantiate("Score");
  SceneObject* y = p->Instantiate("Score");
  EXPECT_EQ(x, a[0]);
  EXPECT_EQ(y, a[1]) << "the second template's copy is handed out under the shared name";
  // Both copies are in use by now, so this request has to grow the pool.
  SceneObject* grown = p->GetPooledObject("Score");
  EXPECT_TRUE(grown->ActiveSelf()) << "growth copies the first pool's template, which is active";
  // The grown copy is filed under the second pool as well: 1 + 1 built, plus 1.
  EXPECT_EQ(Copies(*p, 1).size(), 3u);
}

TEST_F(ObjectPoolerTest, PlacingForms) {
  // The first pool has a ready inactive copy, the second has none and must grow from an active
  // template. The two cases differ in whether the copy is moved before or after it becomes active.
  ObjectPooler* p = Pooler({{Template("EXPLOSION", false), 1}, {Template("Cluster"), 0}});
  SceneObject* go = nullptr;
  p->Instantiate("EXPLOSION", Vec3{3, 4, 0}, go);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(go->ActiveSelf());
  EXPECT_EQ(go->GetComponent<Spot>()->enabledAt, Vec3(3, 4, 0)) << "moved before it became active";

  p->Instantiate("Cluster", Vec3{7, 1, 0}, Vec3{0, 0, 90}, go);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Position(), Vec3(7, 1, 0));
  EXPECT_NEAR(go->Rotation().AngleZ(), 90, 1e-4);
  EXPECT_EQ(go->GetComponent<Spot>()->enabledAt, Vec3(0, 0, 0)) << "a grown active copy is active before it is moved";

  // Frees the only Cluster copy. The pointer go stays on it, so the checks below can see that the
  // next call reused this object.
  go->SetActive(false);
  p->Instantiate("Cluster", Vec3{1, 1, 0}, Vec3{0, 0, 45});
  EXPECT_NEAR(go->Rotation().AngleZ(), 45, 1e-4) << "the form without out-parameter reuses the free copy";
  EXPECT_TRUE(go->ActiveSelf());
}

TEST_F(ObjectPoolerTest, EntryWithoutTemplateIsReportedAndSkipped) {
  // The bad entry comes first, to show that it neither stops the build nor shifts the numbering:
  // Smoke remains pool 1.
  ObjectPooler* p = Pooler({{nullptr, 2}, {Template("Smoke"), 1}});
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("pool entry 0 has no template"), std::string::npos) << log.errors[0];
  EXPECT_TRUE(p->PooledObjects(0).empty());
  EXPECT_NE(p->Instantiate("Smoke"), nullptr);
}

TEST_F(ObjectPoolerTest, RequestBeforeTheFirstFrameBuildsFirst) {
  auto* p = host->CreateObject("Pools")->AddComponent<ObjectPooler>();
  p->ObjectTemplates = {{Template("MLGTEXT"), 2}};
  // No frame has run yet, so the request itself has to trigger the build.
  SceneObject* c = p->Instantiate("MLGTEXT");
  ASSERT_NE(c, nullptr);
  // Two copies mean the whole pool was built. Growth alone would have made one.
  EXPECT_EQ(Copies(*p, 0).size(), 2u);
  // The pooler's regular first frame comes now; a second build would leave four copies.
  Frames(1);
  EXPECT_EQ(Copies(*p, 0).size(), 2u) << "the build runs once";
  EXPECT_EQ(host->Find("ObjectPool"), p->Container());
}
}  // namespace
