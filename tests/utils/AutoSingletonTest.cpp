// Auto singletons: creation on first use under the persistent root, the two misuse errors,
// quitting, and the application-start event.
#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "utils/AppRuntime.h"

namespace {
// Counts its creation hook, so a second creation would show as 2. ClassName also gives the object
// its name under the root, which is why it is found at AutoSingletons/Jukebox.
class Jukebox : public AutoSingleton<Jukebox> {
 public:
  static constexpr const char* ClassName = "Jukebox";
  using Base = Behaviour;
  int created = 0;
  void OnCreate() override { ++created; }
};

// Its creation asks for its own instance.
class Ouroboros : public AutoSingleton<Ouroboros> {
 public:
  static constexpr const char* ClassName = "Ouroboros";
  using Base = Behaviour;
  // Runs while the outer Instance call is still creating the component, which is the nested
  // request the recursion check has to catch.
  void OnCreate() override { Instance(); }
};

// Serves the quitting test alone and must not be requested elsewhere: that test needs a class that
// had no instance before the quit.
class NeverMade : public AutoSingleton<NeverMade> {
 public:
  static constexpr const char* ClassName = "NeverMade";
  using Base = Behaviour;
};

using AutoSingletonTest = HostTest;

TEST_F(AutoSingletonTest, FirstRequestCreatesTheInstanceUnderThePersistentRoot) {
  Jukebox* j = Jukebox::Instance();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->created, 1);
  SceneObject* root = host->Find("AutoSingletons");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsPersistent());
  EXPECT_EQ(&j->Owner(), host->Find("AutoSingletons/Jukebox"));
  EXPECT_EQ(Jukebox::Instance(), j) << "the second request returns the same component";
  EXPECT_EQ(j->created, 1);

  // A second singleton class shows that the root is shared: it gains a second child instead of a
  // twin.
  AppRuntime* rt = AppRuntime::Instance();
  EXPECT_EQ(host->Find("AutoSingletons/AppRuntime"), &rt->Owner());
  EXPECT_EQ(root->ChildCount(), 2u) << "the root is reused";
  size_t roots = 0;
  // Find gives back one object, so it could not reveal a second root of the same name. Counting
  // the roots does.
  for (const auto& r : host->Roots()) roots += r->Name() == "AutoSingletons";
  EXPECT_EQ(roots, 1u);

  // Unloading spares persistent objects, and the children of the root live on with it.
  host->UnloadScene();
  EXPECT_EQ(Jukebox::Instance(), j) << "it survives scene changes";
  Frames(2);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AutoSingletonTest, CreationThatAsksForItselfIsTheRecursionError) {
  // The inner request raises; the host reports it from the creation hook, and the outer
  // request still stores the component it attached.
  Ouroboros* o = Ouroboros::Instance();
  ASSERT_EQ(log.errors.size(), 1u);
  const std::string& line = log.errors[0];
  EXPECT_NE(line.find("Ouroboros.Instance was requested while Ouroboros is being created"), std::string::npos) << line;
  EXPECT_NE(line.find("creation hook of Ouroboros"), std::string::npos) << line;
  EXPECT_NE(line.find("recursively"), std::string::npos) << line;
  EXPECT_NE(o, nullptr);
  // The failed inner request must not leave the class marked as being created: a later request
  // returns the stored component and logs nothing more.
  EXPECT_EQ(Ouroboros::Instance(), o);
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(AutoSingletonTest, AttachedByHandIsTheHandAttachmentError) {
  // Attached before anything has asked for the instance, which is the order that counts as misuse.
  host->CreateObject("Stage")->AddComponent<Jukebox>();
  Frames(1);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("The script Jukebox creates itself"), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find("must not be attached"), std::string::npos);
  EXPECT_EQ(host->Find("AutoSingletons"), nullptr) << "the hand-placed one did not become the instance";

  // Placed by hand after some code asked for the instance: passes silently, and is not it.
  log.Clear();
  // The earlier hand-placed Jukebox is still in the scene, yet this request makes a new one under
  // the root and does not adopt it.
  Jukebox* real = Jukebox::Instance();
  auto* second = host->CreateObject("Stage2")->AddComponent<Jukebox>();
  Frames(1);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  EXPECT_EQ(Jukebox::Instance(), real);
  EXPECT_NE(second, real);
}

TEST_F(AutoSingletonTest, AfterQuittingNothingIsCreatedOrStarted) {
  // Created before the quit, so the refusals below come from quitting and not from a missing
  // runtime.
  AppRuntime::Instance();
  host->Quit();
  EXPECT_FALSE(AppRuntime::IsRunning());
  EXPECT_FALSE(NeverMade::IsRunning());
  EXPECT_EQ(NeverMade::Instance(), nullptr) << "a class never made before the quit makes nothing";
  EXPECT_EQ(host->Find("AutoSingletons/NeverMade"), nullptr);
  bool ran = false;
  // Refused work is reported by a handle that tests false, so callers can tell that it will not
  // run.
  EXPECT_FALSE(AppRuntime::Invoke([&] { ran = true; }, 0));
  EXPECT_FALSE(AppRuntime::UpdateLimited([&] { ran = true; }, 1));
  AppRuntime::InvokeNextFrame([&] { ran = true; });
  auto r = []() -> Routine { co_return; };
  EXPECT_FALSE(AppRuntime::StartRoutine(r()));
  // A frame after the quit would expose work that was queued in spite of the refusal.
  host->RunFrame(0.1);
  EXPECT_FALSE(ran);
}

TEST_F(AutoSingletonTest, ApplicationStartIsRaisedOnce) {
  std::vector<int> order;
  AppRuntime* rt = AppRuntime::Instance();
  // Subscribed before the first frame, because the event is raised during it. The second handler
  // is removed in time, which leaves 1 and 3 in their order of subscription.
  rt->OnApplicationStart.Subscribe([&] { order.push_back(1); });
  auto token = rt->OnApplicationStart.Subscribe([&] { order.push_back(2); });
  rt->OnApplicationStart.Subscribe([&] { order.push_back(3); });
  rt->OnApplicationStart.Unsubscribe(token);
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  // Subscribing after the event has passed does not replay it, so 4 never appears.
  rt->OnApplicationStart.Subscribe([&] { order.push_back(4); });
  host->CreateObject("Another")->AddComponent<AppRuntime>();  // by hand: no error, no second event
  Frames(3);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

}  // namespace
