// The global generator: ranges and their ends, seeding, and repeatable whole runs.
#include <set>

#include "platform/core/Random.h"

#include "sandbox/SandboxClasses.h"
#include "tests/common/TestHost.h"

namespace {
TEST(RandomTest, IntegerDrawsExcludeTheUpperEnd) {
  struct Case {
    int min, max;
    std::set<int> expect;
  };
  const Case cases[] = {
      {0, 4, {0, 1, 2, 3}}, {-2, 1, {-2, -1, 0}}, {5, 5, {5}}, {3, 0, {1, 2, 3}} /* swapped: (max, min] */};
  Random::Seed(9);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(Random::Range(c.min, c.max));
    EXPECT_EQ(seen, c.expect) << c.min << ".." << c.max;
  }
}

TEST(RandomTest, FloatDrawsStayWithinBothEnds) {
  Random::Seed(5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float v = Random::Range(-1.0f, 1.0f);
    ASSERT_GE(v, -1.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, -0.999f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SameSeedSameSequence) {
  auto draw = [](uint64_t seed) {
    Random::Seed(seed);
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 1000));
    return v;
  };
  EXPECT_EQ(draw(1), draw(1));
  EXPECT_NE(draw(1), draw(2));
}

// A whole scene from a file, run headless: the same seed gives the same scene, another seed
// another one.
uint64_t RunSandbox(uint64_t seed, uint64_t frames) {
  RegisterSandboxClasses();
  HostOptions options;
  options.seed = seed;
  Host host(options);
  EXPECT_TRUE(host.LoadScene(std::string(SLINGSHOT_SOURCE_DIR) + "/content/scenes/sandbox.json"));
  HeadlessDriver(host).Run(frames);
  return SceneDigest(host);
}

TEST(DeterminismTest, SandboxRunsRepeatFromTheSeed) {
  LogCapture log;
  uint64_t a = RunSandbox(7, 300), b = RunSandbox(7, 300), c = RunSandbox(8, 300);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
