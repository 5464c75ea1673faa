// Easing curves against their formulas, and the names they are known by.
#include "platform/tween/Easing.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(EasingTest, CurvesMatchTheirFormulasAtStartMiddleAndEnd) {
  struct Case {
    EaseType ease;
    // Written out from the formula, independently of Easing. For easeOutBounce, t = 0.5 falls in
    // the second arc: (0.5 - 0.5455) squared times 7.5625 is 0.0156, and adding 0.75 gives 0.7656.
    float mid;  // the value at t = 0.5
  } cases[] = {
      {EaseType::easeInQuad, 0.25f},
      {EaseType::easeOutQuad, 0.75f},
      {EaseType::easeInOutQuad, 0.5f},
      {EaseType::easeInCubic, 0.125f},
      {EaseType::easeOutQuart, 1 - 0.0625f},
      {EaseType::easeInQuint, 0.03125f},
      {EaseType::easeInSine, 1 - std::cos(Pi / 4)},
      {EaseType::easeOutSine, std::sin(Pi / 4)},
      {EaseType::easeInExpo, std::pow(2.0f, -5.0f)},
      {EaseType::easeOutExpo, 1 - std::pow(2.0f, -5.0f)},
      {EaseType::easeInOutExpo, 0.5f},
      {EaseType::easeInCirc, 1 - std::sqrt(0.75f)},
      {EaseType::easeOutCirc, std::sqrt(0.75f)},
      {EaseType::linear, 0.5f},
      {EaseType::spring, 1 - std::pow(0.5f, 2.2f) * std::cos(1.25f * Pi)},
      {EaseType::easeOutBounce, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
      {EaseType::easeInBack, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {EaseType::easeOutBack, 1 - 2.70158f * 0.125f + 1.70158f * 0.25f},
      {EaseType::easeInOutBack, 0.5f},
      {EaseType::easeOutElastic, std::pow(2.0f, -5.0f) * std::sin(4.25f * 2 * Pi / 3) + 1},
      {EaseType::punch, 0.5f - 0.3f},
  };
  for (const auto& c : cases) {
    const char* name = Easing::Name(c.ease);
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0), 0, 1e-6f) << name;
    EXPECT_NEAR(Easing::Evaluate(c.ease, 0.5f), c.mid, 1e-5f) << name;
    EXPECT_NEAR(Easing::Evaluate(c.ease, 1), 1, 1e-6f) << name;
  }
}

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
  // The cast needs the enum's values to run from 0 to Count - 1 without gaps. A curve added at the
  // end is covered here as soon as Count includes it.
  for (int i = 0; i < Easing::Count; ++i) {
    const auto ease = static_cast<EaseType>(i);
    const char* name = Easing::Name(ease);
    EXPECT_NEAR(Easing::Evaluate(ease, 0), 0, 1e-6f) << name;
    EXPECT_NEAR(Easing::Evaluate(ease, 1), 1, 1e-6f) << name;
    // Exact equality is right here: a clamped input is the same number as the end of the range, so
    // the results can't differ by rounding.
    EXPECT_EQ(Easing::Evaluate(ease, -3), Easing::Evaluate(ease, 0)) << name;
    EXPECT_EQ(Easing::Evaluate(ease, 7), Easing::Evaluate(ease, 1)) << name;
    // No curve jumps: a hundredth of the time never moves more than a third of the way.
    for (int k = 0; k < 100; ++k) {
      float a = Easing::Evaluate(ease, k / 100.0f), b = Easing::Evaluate(ease, (k + 1) / 100.0f);
      // The last pair is 0.99 and 1.00, so a curve that stays low and only snaps to 1 at the end
      // is caught as well.
      EXPECT_LT(std::fabs(b - a), 0.34f) << name << " at " << k;
    }
  }
}

TEST(EasingTest, NamesAreTheContentTextsInOrder) {
  EaseType e{};
  ASSERT_TRUE(Easing::FromName("easeInOutExpo", e));
  // The three numbers pin the enum's order: a curve inserted ahead of one of these shifts its
  // value and fails here.
  EXPECT_EQ(static_cast<int>(e), 17);
  ASSERT_TRUE(Easing::FromName("easeInQuad", e));
  EXPECT_EQ(static_cast<int>(e), 0);
  ASSERT_TRUE(Easing::FromName("punch", e));
  EXPECT_EQ(static_cast<int>(e), 32);
  EXPECT_FALSE(Easing::FromName("EaseInQuad", e));
  EXPECT_FALSE(Easing::FromName("", e));
  for (int i = 0; i < Easing::Count; ++i) {
    ASSERT_TRUE(Easing::FromName(Easing::Name(static_cast<EaseType>(i)), e));
    // Two curves sharing a name would fail here, because one name can give back only one value.
    EXPECT_EQ(static_cast<int>(e), i);
  }
}

}  // namespace
