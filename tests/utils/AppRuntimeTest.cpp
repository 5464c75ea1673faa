// The runtime host's delayed, next-frame and limited work.
#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "utils/AppRuntime.h"

namespace {

class AppRuntimeTest : public HostTest {
 protected:
  uint64_t Frame() const { return host->GetClock().FrameCount(); }
};

TEST_F(AppRuntimeTest, InvokeRunsOnceAfterTheDelayNeverInsideTheCall) {
  std::vector<uint64_t> zero, one;
  EXPECT_TRUE(AppRuntime::Invoke([&] { zero.push_back(Frame()); }, 0));
  AppRuntime::Invoke([&] { one.push_back(Frame()); }, 1.0f);
  EXPECT_TRUE(zero.empty());
  Frames(120);
  EXPECT_EQ(zero, std::vector<uint64_t>{1});
  EXPECT_EQ(one, std::vector<uint64_t>{60});
}

TEST_F(AppRuntimeTest, DestroyedObjectErrorsAreSwallowedOthersLogged) {
  SceneObject* gone = host->CreateObject("Gone");
  Ref<SceneObject> ref(gone);
  host->Destroy(gone);
  AppRuntime::Invoke([ref] { ref->SetActive(true); }, 0.1f);
  AppRuntime::InvokeNextFrame([ref] { ref->SetActive(true); });
  AppRuntime::Invoke([] { throw std::runtime_error("real trouble"); }, 0.1f);
  Frames(10);
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("real trouble"), std::string::npos);
}

TEST_F(AppRuntimeTest, InvokeNextFrameRunsOnTheNextFrame) {
  std::vector<uint64_t> at;
  Frames(3);
  AppRuntime::InvokeNextFrame([&] { at.push_back(Frame()); });
  EXPECT_TRUE(at.empty());
  Frames(3);
  EXPECT_EQ(at, std::vector<uint64_t>{4});
}

TEST_F(AppRuntimeTest, UpdateLimitedRunsWhileTheSummedFrameTimeIsBelowTheDuration) {
  struct Case {
    float duration;
    int expectWorkRuns;  // at 0.25 s frames
    bool endInsideCall;
  };
  for (const Case& c : {Case{0, 0, true}, Case{-1, 0, true}, Case{0.5f, 2, false}, Case{0.6f, 3, false},
                        Case{1.0f, 4, false}}) {
    host->RunFrame(0.25);  // a frame in progress gives the first run its frame time
    int runs = 0, ends = 0;
    AppRuntime::UpdateLimited([&] { ++runs; }, c.duration, [&] { ++ends; });
    EXPECT_EQ(ends, c.endInsideCall ? 1 : 0) << c.duration;
    EXPECT_EQ(runs, c.expectWorkRuns > 0 ? 1 : 0) << "the first run is inside the call: " << c.duration;
    Frames(10, 0.25);
    EXPECT_EQ(runs, c.expectWorkRuns) << c.duration;
    EXPECT_EQ(ends, 1) << c.duration;
  }
}

TEST_F(AppRuntimeTest, UpdateLimitedEndsWithoutOnEndWhenItsWorkMeetsADestroyedObject) {
  SceneObject* target = host->CreateObject("T");
  Ref<SceneObject> ref(target);
  int runs = 0, ends = 0;
  AppRuntime::UpdateLimited(
      [&, ref] {
        ++runs;
        ref->SetActive(true);
      },
      10, [&] { ++ends; });
  Frames(2);
  host->Destroy(target);
  Frames(5);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AppRuntimeTest, StoppedRoutineDoesNotRun) {
  bool ran = false;
  RoutineHandle h = AppRuntime::Invoke([&] { ran = true; }, 0.1f);
  AppRuntime::StopRoutine(h);
  AppRuntime::StopRoutine({});
  Frames(20);
  EXPECT_FALSE(ran);
}

TEST_F(AppRuntimeTest, MissingWorkIsAnError) {
  EXPECT_FALSE(AppRuntime::Invoke({}, 1));
  EXPECT_TRUE(log.HasError("no work"));
}
}  // namespace
