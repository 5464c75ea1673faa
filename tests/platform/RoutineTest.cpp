// Resumable routines: when they start and resume, the three kinds of wait, nesting, errors,
// and stopping with their component's object.
#include <string>
#include <vector>

#include "tests/common/TestHost.h"

namespace {
// A component with no hooks of its own, there to own routines. Its class name is what the error
// test looks for in the log.
class Host1 : public Behaviour {
 public:
  static constexpr const char* ClassName = "RoutineHost";
  using Base = Behaviour;
};

class RoutineTest : public HostTest {
 protected:
  // The host already exists here, because the base fixture is built before this initializer runs.
  RoutineTest() : owner(host->CreateObject("Owner")->AddComponent<Host1>()) {}
  Host1* owner;
  std::vector<std::string> steps;
  uint64_t Frame() const { return host->GetClock().FrameCount(); }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  // The captures live in the lambda object and not in the coroutine, so the lambda has to stay
  // alive until the routine has ended. Naming it as a local of the test ensures that.
  auto r = [this]() -> Routine {
    steps.push_back("a");
    co_await NextFrame{};
    steps.push_back("b");
  };
  RoutineHandle h = owner->StartRoutine(r());
  EXPECT_EQ(steps, std::vector<std::string>{"a"});
  EXPECT_TRUE(owner->IsRoutineRunning(h));
  Frames(1);
  EXPECT_EQ(steps, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(owner->IsRoutineRunning(h));
}

TEST_F(RoutineTest, WaitsEndOnTheFrameTheirTimeIsReached) {
  struct Case {
    const char* what;
    // The routine writes through this reference when it resumes, so the variable passed in must
    // outlive the frames that are run.
    std::function<Routine(uint64_t&)> make;
    uint64_t expectFrame;  // at 60 frames a second, the routine started before frame 1
  };
  const Case cases[] = {
      {"zero seconds still waits a frame", [](uint64_t& at) -> Routine {
         co_await WaitForSeconds{0};
         at = Host::Current().GetClock().FrameCount();
       }, 1},
      {"half a second", [](uint64_t& at) -> Routine {
         co_await WaitForSeconds{0.5f};
         at = Host::Current().GetClock().FrameCount();
       }, 30},
      {"two frames", [](uint64_t& at) -> Routine {
         co_await NextFrame{};
         co_await NextFrame{};
         at = Host::Current().GetClock().FrameCount();
       }, 2},
      {"until a condition", [](uint64_t& at) -> Routine {
         co_await WaitUntil{[] { return Host::Current().GetClock().FrameCount() >= 5; }};
         at = Host::Current().GetClock().FrameCount();
       }, 5},
  };
  for (const Case& c : cases) {
    // The old host is destroyed before the new one is built. A plain assignment would build the
    // new one first and have two hosts alive for a moment, while the routines look theirs up
    // through Host::Current(). The fixture's owner goes with the old host, so the case makes its
    // own component.
    host.reset();
    host = std::make_unique<Host>();
    auto* o = host->CreateObject("O")->AddComponent<Host1>();
    uint64_t at = 0;
    o->StartRoutine(c.make(at));
    // Longer than the longest wait, which is 0.5 s * 60 = 30 frames. A routine that never resumed
    // would leave the frame number at 0.
    Frames(40);
    EXPECT_EQ(at, c.expectFrame) << c.what;
  }
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale) {
  host->GetClock().SetTimeScale(0);
  bool game = false, real = false;
  auto gameWait = [](bool& done) -> Routine {
    co_await WaitForSeconds{0.25f};
    done = true;
  };
  auto realWait = [](bool& done) -> Routine {
    co_await WaitForRealSeconds{0.25f};
    done = true;
  };
  owner->StartRoutine(gameWait(game));
  owner->StartRoutine(realWait(real));
  // Half a second of real time, twice what the waits ask for, while the scaled clock does not
  // advance.
  Frames(30);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game) << "game time stood still";
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
  auto child = [this]() -> Routine {
    steps.push_back("child starts");
    co_await NextFrame{};
    steps.push_back("child ends");
  };
  // The child lambda is captured by copy, so it lives as long as the parent lambda, which the test
  // holds until both routines are done.
  auto parent = [this, child]() -> Routine {
    steps.push_back("parent starts");
    co_await child();
    steps.push_back("parent goes on");
  };
  owner->StartRoutine(parent());
  EXPECT_EQ(steps, (std::vector<std::string>{"parent starts", "child starts"}));
  Frames(1);
  EXPECT_EQ(steps.back(), "parent goes on") << "the parent continues in the same frame the child ends";
  EXPECT_EQ(host->Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnErrorEndsTheRoutineAndIsLogged) {
  auto failing = [](bool& after) -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("went wrong");
    after = true;
  };
  bool after = false;
  owner->StartRoutine(failing(after));
  // The first frame resumes the routine into its throw. The second would show up a routine that
  // was resumed again or an error logged twice.
  Frames(2);
  EXPECT_FALSE(after);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("RoutineHost on 'Owner'] error in routine: went wrong"), std::string::npos)
      << log.errors[0];
}

// The tickers count once when started and once a frame. Two frames bring them to 1 + 2 = 3, where
// the stopped ones must stay. The one whose component is merely disabled goes on through the two
// later runs: 3 + 3 + 3 = 9, and it is the one routine left at the end.
TEST_F(RoutineTest, StoppedByDeactivationDestructionOrHandle) {
  auto ticker = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  int byDeactivation = 0, byHandle = 0, byDestroy = 0, behaviourOff = 0;
  owner->StartRoutine(ticker(byDeactivation));
  RoutineHandle h = owner->StartRoutine(ticker(byHandle));
  auto* doomed = host->CreateObject("Doomed")->AddComponent<Host1>();
  doomed->StartRoutine(ticker(byDestroy));
  auto* disabled = host->CreateObject("Disabled")->AddComponent<Host1>();
  disabled->StartRoutine(ticker(behaviourOff));
  Frames(2);
  owner->StopRoutine(h);
  owner->Owner().SetActive(false);
  host->Destroy(&doomed->Owner());
  disabled->SetEnabled(false);  // only the object's deactivation stops routines
  Frames(3);
  owner->Owner().SetActive(true);
  Frames(3);
  EXPECT_EQ(byDeactivation, 3) << "not resumed after reactivation";
  EXPECT_EQ(byHandle, 3);
  EXPECT_EQ(byDestroy, 3);
  EXPECT_EQ(behaviourOff, 9);
  EXPECT_EQ(host->Routines().Count(), 1u);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  int runs = 0;
  RoutineHandle self;
  auto selfStopping = [&]() -> Routine {
    for (;;) {
      // The first pass runs inside StartRoutine, before the handle has been assigned, so the stop
      // waits for the second. The routine is still executing at that point: it goes on to its next
      // wait and is not resumed from there.
      if (++runs == 2) owner->StopRoutine(self);
      co_await NextFrame{};
    }
  };
  self = owner->StartRoutine(selfStopping());
  Frames(5);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(host->Routines().Count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnAnInactiveObject) {
  owner->Owner().SetActive(false);
  // The co_return is what makes this lambda a coroutine. Without it there would be no Routine to
  // hand over.
  auto r = []() -> Routine { co_return; };
  EXPECT_FALSE(owner->StartRoutine(r()));
  EXPECT_TRUE(log.HasError("cannot start a routine"));
}
}  // namespace
