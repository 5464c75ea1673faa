// The limit on effects of one kind: per frame and at once, what it counts and what it skips.
#include "tests/common/TestHost.h"
#include "utils/EffectCap.h"

namespace {
class EffectCapTest : public HostTest {
 protected:
  EffectCapTest() {
    EffectCap::ResetTally();
    Frames(1);
  }
  ~EffectCapTest() override { EffectCap::ResetTally(); }
};

TEST_F(EffectCapTest, AdmitsUpToTheFramesLimitAndAgainInTheNextFrame) {
  EffectCap cap("test", 3, 100);
  int alive = 0;
  const auto count = [&] { return alive; };
  for (int i = 0; i < 3; ++i, ++alive) EXPECT_TRUE(cap.Admit(count)) << i;
  EXPECT_FALSE(cap.Admit(count));
  EXPECT_FALSE(cap.Admit(count));
  Frames(1);
  EXPECT_TRUE(cap.Admit(count));
  const EffectCap::Tally& t = EffectCap::TallyOf("test");
  EXPECT_EQ(t.Started, 4);
  EXPECT_EQ(t.Skipped, 2);
  EXPECT_EQ(t.MostInFrame, 3);
  EXPECT_EQ(t.MostAlive, 4);
}

TEST_F(EffectCapTest, RefusesWhileAsManyAsTheLimitAreOnWhateverTheFrame) {
  struct Case {
    int alive;
    bool admitted;
  } cases[] = {{0, true}, {4, true}, {5, false}, {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alive);
    EffectCap cap("test", 10, 5);
    EXPECT_EQ(cap.Admit([&] { return c.alive; }), c.admitted);
  }
  EXPECT_EQ(EffectCap::TallyOf("test").Skipped, 2);
  EXPECT_EQ(EffectCap::TallyOf("test").MostAlive, 5);
}

TEST_F(EffectCapTest, AFullFrameSkipsWithoutCountingWhatIsOn) {
  EffectCap cap("test", 1, 100);
  int counted = 0;
  const auto count = [&] { return ++counted, 0; };
  EXPECT_TRUE(cap.Admit(count));
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(cap.Admit(count));
  EXPECT_EQ(counted, 1);
}

TEST_F(EffectCapTest, CapsOfOneKindShareTheirTallyAndOtherKindsKeepTheirOwn) {
  EffectCap a("shared", 1, 10), b("shared", 1, 10), other("other", 1, 10);
  EXPECT_TRUE(a.Admit([] { return 0; }));
  EXPECT_TRUE(b.Admit([] { return 6; }));  // each cap counts its own frame
  EXPECT_FALSE(a.Admit([] { return 0; }));
  EXPECT_EQ(EffectCap::TallyOf("shared").Started, 2);
  EXPECT_EQ(EffectCap::TallyOf("shared").MostAlive, 7);
  EXPECT_EQ(EffectCap::TallyOf("shared").Skipped, 1);
  EXPECT_EQ(EffectCap::TallyOf("other").Started, 0);
}
}  // namespace
