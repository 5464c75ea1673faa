// Calls by name: delayed calls of a component's method and their cancellation, and messages
// to an object's components with and without a required receiver.
#include <string>
#include <vector>

#include "tests/common/TestHost.h"

namespace {
// Components write a line here when one of their methods runs, and the tests read the list to see
// which calls arrived, in what order and in which frame. Methods are reached by the text name
// given in Describe, either later through Invoke or at once through SendMessage on the owning
// object. The list is global and outlives each test, so the fixture empties it before a test
// starts.
std::vector<std::string> g_calls;

class Receiver : public Behaviour {
 public:
  static constexpr const char* ClassName = "CallsReceiver";
  using Base = Behaviour;
  // The frame number in the text lets a test check when a delayed call ran, not just that it did.
  void Ping() { g_calls.push_back(Owner().Name() + ":Ping@" + std::to_string(Time::Now().FrameCount())); }
  void Pong() { g_calls.push_back(Owner().Name() + ":Pong"); }
  void Take(int n) { g_calls.push_back(Owner().Name() + ":Take " + std::to_string(n)); }
  void Named(std::string s) { g_calls.push_back(Owner().Name() + ":Named " + s); }
  void Fail() { throw std::runtime_error("no"); }
  // The names given here are what Invoke and SendMessage look up; Take and Named have a parameter
  // so that arguments can be matched or mismatched.
  static void Describe(ClassBuilder<Receiver>& c) {
    c.Method("Ping", &Receiver::Ping)
        .Method("Pong", &Receiver::Pong)
        .Method("Take", &Receiver::Take)
        .Method("Named", &Receiver::Named)
        .Method("Fail", &Receiver::Fail);
  }
};

// Shares the method name Ping with Receiver but logs different text, so one message to an object
// holding both shows who got it.
class Other : public Behaviour {
 public:
  static constexpr const char* ClassName = "CallsOther";
  using Base = Behaviour;
  void Ping() { g_calls.push_back("other:Ping"); }
  static void Describe(ClassBuilder<Other>& c) { c.Method("Ping", &Other::Ping); }
};

class CallsByNameTest : public HostTest {
 protected:
  CallsByNameTest() : r(host->CreateObject("R")->AddComponent<Receiver>()) { g_calls.clear(); }
  Receiver* r;
};

TEST_F(CallsByNameTest, DelayedCallRunsOnceAfterTheDelay) {
  r->Invoke("Ping", 0.5f);
  r->Invoke("Pong", 0.25f);
  EXPECT_TRUE(r->IsInvoking("Ping"));
  // Twice the longer delay, so a call that repeated would show up as extra entries. Pong was asked
  // for second but is due first; Ping's 0.5 s comes out as frame 30, at 60 frames to the second.
  Frames(60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R:Pong", "R:Ping@30"}));
  EXPECT_FALSE(r->IsInvoking());
}

TEST_F(CallsByNameTest, ZeroDelayWaitsForTheNextFrame) {
  r->Invoke("Ping", 0);
  // Even with no delay the method does not run inside Invoke itself.
  EXPECT_TRUE(g_calls.empty());
  Frames(1);
  EXPECT_EQ(g_calls, std::vector<std::string>{"R:Ping@1"});
}

TEST_F(CallsByNameTest, SurvivesDeactivationAndIsCancelledExplicitly) {
  r->Invoke("Ping", 0.1f);
  r->Invoke("Pong", 0.1f);
  r->Owner().SetActive(false);
  // Cancelling by name works on an inactive object and leaves the pending Ping alone, which then
  // runs at 0.1 * 60 = frame 6.
  r->CancelInvoke("Pong");
  Frames(10);
  EXPECT_EQ(g_calls, std::vector<std::string>{"R:Ping@6"});
  r->Invoke("Ping", 0.1f);
  r->Invoke("Pong", 0.1f);
  r->CancelInvoke();
  Frames(10);
  // Still the one entry from the first round: cancelling without a name dropped both new calls.
  EXPECT_EQ(g_calls.size(), 1u);
}

TEST_F(CallsByNameTest, DestroyedTargetIsSkipped) {
  r->Invoke("Ping", 0.1f);
  host->Destroy(&r->Owner());
  // Ten frames go past the due time at frame 6, so the call had its chance to run.
  Frames(10);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(CallsByNameTest, BadDelayedCallsAreErrorLines) {
  struct Case {
    const char* method;
    const char* expect;
  };
  for (const Case& c : {Case{"Nothing", "has no method 'Nothing'"}, Case{"Take", "takes integer"}}) {
    log.Clear();
    r->Invoke(c.method, 0.1f);
    // No frame has run yet: a missing method or one that needs an argument is reported by Invoke
    // itself, and nothing is left pending.
    ASSERT_EQ(log.errors.size(), 1u) << c.method;
    EXPECT_NE(log.errors[0].find(c.expect), std::string::npos) << log.errors[0];
    EXPECT_FALSE(r->IsInvoking(c.method));
  }
  log.Clear();
  // This call is accepted, and the exception only comes when it runs. It ends as an error line and
  // does not escape from Frames.
  r->Invoke("Fail", 0);
  Frames(1);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("error in Fail: no"), std::string::npos) << log.errors[0];
}

TEST_F(CallsByNameTest, MessagesReachEveryComponentThatHasTheMethod) {
  r->Owner().AddComponent<Other>();
  EXPECT_TRUE(r->Owner().SendMessage("Ping"));
  EXPECT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1], "other:Ping");
  // One component with the method is enough for true; Other has no Take and is passed over without
  // an error.
  EXPECT_TRUE(r->Owner().SendMessage("Take", 7));
  EXPECT_TRUE(r->Owner().SendMessage("Named", std::string("x")));
  EXPECT_EQ(g_calls[2], "R:Take 7");
  EXPECT_EQ(g_calls[3], "R:Named x");
  // A wrong argument type is thrown back to the sender and not logged, unlike the same kind of
  // mistake in Invoke.
  EXPECT_THROW(r->Owner().SendMessage("Take", std::string("seven")), BadCallError);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(CallsByNameTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
  // The empty braces fill the argument's place so that the last parameter can say no receiver is
  // required.
  EXPECT_FALSE(r->Owner().SendMessage("Nobody", {}, false));
  EXPECT_TRUE(log.errors.empty());
  EXPECT_FALSE(r->Owner().SendMessage("Nobody"));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("message 'Nobody' sent to 'R' has no receiver"), std::string::npos);
  log.Clear();
  r->Owner().SetActive(false);
  EXPECT_FALSE(r->Owner().SendMessage("Ping")) << "inactive objects receive nothing";
  EXPECT_EQ(log.errors.size(), 1u);
}
}  // namespace
