// Move-to tweens in the frame loop: timing on game time, easing, completion by name once,
// replacement, and silent stops on deactivation.
#include "platform/tween/Tween.h"

#include "tests/common/TestHost.h"

namespace {

std::vector<std::string> g_calls;

class Arrival : public Behaviour {
 public:
  static constexpr const char* ClassName = "TweenArrival";
  using Base = Behaviour;
  void OnArrived() { g_calls.push_back(Owner().Name() + "@" + std::to_string(Time::Now().FrameCount())); }
  // Sends the object back to the origin, as a game's completion often starts the next move.
  void GoBack() {
    g_calls.push_back("back");
    Tween::MoveTo(&Owner(), {}, 0.5f, "linear", &Owner(), "OnArrived");
  }
  static void Describe(ClassBuilder<Arrival>& c) {
    c.Method("OnArrived", &Arrival::OnArrived).Method("GoBack", &Arrival::GoBack);
  }
};

class TweenTest : public HostTest {
 protected:
  TweenTest() {
    host->AddSystem<Tween>();
    g_calls.clear();
    box = host->CreateObject("Box");
    box->AddComponent<Arrival>();
  }
  // 50 frames a second: a 1 s tween arrives after 50 frames.
  void Steps(int n) { Frames(n, 0.02); }
  SceneObject* box;
};

TEST_F(TweenTest, MovesAlongTheCurveAndCallsTheCompletionOnceOnArrival) {
  Steps(1);  // the tween counts from the frame it starts in
  Tween::MoveTo(box, {10, 0, 0}, 1.0f, "easeInQuad", box, "OnArrived");
  Steps(25);
  EXPECT_NEAR(box->Position().x, 2.5f, 1e-3f);
  Steps(24);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(Tween::IsTweening(box));
  Steps(1);
  EXPECT_EQ(box->Position(), Vec3(10, 0, 0));
  EXPECT_EQ(g_calls, std::vector<std::string>{"Box@51"});
  Steps(10);
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_FALSE(Tween::IsTweening(box));
}

TEST_F(TweenTest, DefaultEasingIsSmoothAndUnknownNamesMoveLinearly) {
  Tween::MoveTo(box, {10, 0, 0}, 1.0f);
  Steps(25);
  EXPECT_NEAR(box->Position().x, 10 * Easing::Evaluate(Tween::DefaultEase, 0.5f), 1e-3f);
  Tween::MoveTo(box, {0, 0, 0}, 1.0f, "easeInOutWobble");
  EXPECT_EQ(log.errors, std::vector<std::string>{"TWEEN: [Box] unknown easing 'easeInOutWobble'; moving linearly"});
  const float from = box->Position().x;
  Steps(25);
  EXPECT_NEAR(box->Position().x, from / 2, 1e-3f);
}

TEST_F(TweenTest, ANewTweenReplacesTheOldOneWithoutItsCompletion) {
  Tween::MoveTo(box, {10, 0, 0}, 0.5f, "linear", box, "OnArrived");
  Steps(10);
  Tween::MoveTo(box, {0, 5, 0}, 0.5f, "linear");
  Steps(40);
  EXPECT_EQ(box->Position(), Vec3(0, 5, 0));
  EXPECT_TRUE(g_calls.empty());
  auto* tweens = Tween::Find();
  EXPECT_EQ(tweens->Count(), 0u);
}

TEST_F(TweenTest, DeactivationOrDestructionStopsTheTweenSilently) {
  SceneObject* other = host->CreateObject("Other");
  Tween::MoveTo(box, {10, 0, 0}, 0.5f, "linear", box, "OnArrived");
  Tween::MoveTo(other, {10, 0, 0}, 0.5f, "linear", box, "OnArrived");
  Steps(5);
  box->SetActive(false);
  host->Destroy(other);
  Steps(1);
  const Vec3 stoppedAt = box->Position();
  box->SetActive(true);
  Steps(60);
  EXPECT_EQ(box->Position(), stoppedAt);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
  SceneObject* manager = host->CreateObject("Manager");
  manager->AddComponent<Arrival>();
  Tween::MoveTo(box, {4, 0, 0}, 0, {}, box, "GoBack");  // zero time: arrives this frame
  Steps(1);
  EXPECT_EQ(box->Position(), Vec3(4, 0, 0));
  Steps(25);
  EXPECT_EQ(box->Position(), Vec3(0, 0, 0));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"back", "Box@26"}));
}

TEST_F(TweenTest, ATweenRestartedEveryFrameStillArrives) {
  // As a slingshot does with a bird let go after a short pull: each frame it asks again,
  // for a time that shrinks with the distance left.
  box->SetPosition({1, 0, 0});
  int frames = 0;
  while (!g_calls.size() && frames < 20) {
    Tween::MoveTo(box, {}, box->Position().Magnitude() / 10, {}, box, "OnArrived");
    Steps(1);
    ++frames;
  }
  EXPECT_EQ(box->Position(), Vec3());
  EXPECT_LE(frames, 5);
}

TEST_F(TweenTest, CompletionThatNobodyReceivesIsAnErrorLine) {
  Tween::MoveTo(box, {1, 0, 0}, 0.1f, "linear", nullptr, "NoSuchMethod");
  Steps(10);
  EXPECT_TRUE(log.HasError("message 'NoSuchMethod' sent to 'Box' has no receiver")) << log.AllErrors();
}

TEST(TweenWithoutSystem, SaysSoAndMovesNothing) {
  LogCapture log;
  Host host;
  SceneObject* o = host.CreateObject("Lonely");
  Tween::MoveTo(o, {1, 1, 1}, 1);
  host.RunFrame(1);
  EXPECT_EQ(o->Position(), Vec3());
  EXPECT_TRUE(log.HasError("TWEEN: [Lonely] the host has no tween system"));
}

}  // namespace
