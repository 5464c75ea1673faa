// Random picks, the shuffle and its exact draws, and the delayed call of an own method.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "tests/common/TestHost.h"
#include "utils/ExtensionMethods.h"

namespace {
// A component whose Describe lists ReturnCamera but leaves out Unlisted, so the last test can ask
// for a method that was not registered.
class Camera : public Behaviour {
 public:
  static constexpr const char* ClassName = "ExtCamera";
  using Base = Behaviour;
  // Keeps the frame number of each call, so one comparison checks both how often and when the
  // method ran.
  std::vector<uint64_t> returns;
  void ReturnCamera() { returns.push_back(Time::Now().FrameCount()); }
  void Unlisted() {}
  static void Describe(ClassBuilder<Camera>& c) { c.Method("ReturnCamera", &Camera::ReturnCamera); }
};

class SubCamera : public Camera {
 public:
  static constexpr const char* ClassName = "ExtSubCamera";
  using Base = Camera;
};

using ExtensionMethodsTest = HostTest;

// The draws a shuffle of n should make, replayed on a generator seeded the same way.
std::vector<int> ExpectedDraws(uint64_t seed, int n) {
  // Seeding is also expected to restart DrawCount: the test below draws n times here, seeds again
  // and still counts just n.
  Random::Seed(seed);
  std::vector<int> draws;
  // The upper bound is exclusive: for n = 4 the ranges are 0 to 3, 1 to 3, 2 to 3 and finally 3
  // alone.
  for (int i = 0; i < n; ++i) draws.push_back(Random::Range(i, n));
  return draws;
}

TEST_F(ExtensionMethodsTest, ShuffleIsForwardFisherYatesWithOneDrawPerElement) {
  for (int n : {0, 1, 2, 4, 9}) {
    std::vector<int> draws = ExpectedDraws(42, n);
    std::vector<int> expected(n);
    for (int i = 0; i < n; ++i) expected[i] = i;
    for (int i = 0; i < n; ++i) std::swap(expected[i], expected[draws[i]]);
    // With n = 0 there are no draws, and back() on an empty vector is undefined.
    if (n > 0) {
      EXPECT_EQ(draws.back(), n - 1) << "the last draw always yields n - 1";
    }

    // The same seed again, so RandomizeList meets the draws already replayed into expected.
    Random::Seed(42);
    std::vector<int> list(n);
    for (int i = 0; i < n; ++i) list[i] = i;
    ExtensionMethods::RandomizeList(list);
    EXPECT_EQ(list, expected) << n;
    EXPECT_EQ(Random::DrawCount(), static_cast<uint64_t>(n)) << n;
  }
}

TEST_F(ExtensionMethodsTest, ShuffleDrawsFromShrinkingRanges) {
  // Over many shuffles of four, position i only ever receives elements from i onward's pool,
  // and each of the 24 orders shows up.
  std::set<std::vector<int>> seen;
  // About 83 shuffles per order, so a fair shuffle practically cannot miss one.
  for (int round = 0; round < 2000; ++round) {
    std::vector<int> list{0, 1, 2, 3};
    ExtensionMethods::RandomizeList(list);
    seen.insert(list);
  }
  EXPECT_EQ(seen.size(), 24u);
}

TEST_F(ExtensionMethodsTest, RandomObjectMakesOneDrawAndCoversTheList) {
  std::vector<std::string> one{"only"};
  std::array<int, 1> single{7};
  Random::Seed(3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ExtensionMethods::RandomObject(one), "only");
    EXPECT_EQ(ExtensionMethods::RandomObject(single), 7);
  }
  // Five rounds of two picks: a list of one element still costs a draw.
  EXPECT_EQ(Random::DrawCount(), 10u);

  const char* captions[] = {"a", "b", "c"};
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(ExtensionMethods::RandomObject(captions));
  EXPECT_EQ(picked.size(), 3u);

  std::vector<int> empty;
  EXPECT_THROW(ExtensionMethods::RandomObject(empty), std::out_of_range);
}

TEST_F(ExtensionMethodsTest, InvokeCallsTheNamedMethodOnceAfterTheDelay) {
  auto* cam = host->CreateObject("Cam")->AddComponent<Camera>();
  ExtensionMethods::Invoke(cam, &Camera::ReturnCamera, 1.0f);
  auto* sub = host->CreateObject("Sub")->AddComponent<SubCamera>();
  ExtensionMethods::Invoke(sub, &Camera::ReturnCamera, 0.5f);  // inherited method, own component
  // The expected frames imply 60 per second. Running on to 180 leaves room for a repeat at 120 or
  // 180 to show up.
  Frames(180);
  EXPECT_EQ(cam->returns, std::vector<uint64_t>{60});
  EXPECT_EQ(sub->returns, std::vector<uint64_t>{30});
  EXPECT_TRUE(cam->returns.size() == 1) << "not repeated";

  ExtensionMethods::Invoke(cam, &Camera::Unlisted, 0.1f);
  EXPECT_TRUE(log.HasError("not listed in ExtCamera's Describe"));
}
}  // namespace
