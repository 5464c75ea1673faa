// Turns about z built from a cosine and sine pair agree with the ones built from the angle.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

TEST(MathTest, AboutZMatchesAngleAxisAllRoundTheCircle) {
  for (float degrees : {0.0f, 1e-4f, 0.5f, -0.5f, 45.0f, 90.0f, -90.0f, 119.9f, 120.0f, 120.1f, -120.0f, 179.99f,
                        -179.99f, 180.0f}) {
    SCOPED_TRACE(degrees);
    const float r = degrees * DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    const Quat from = Quat::AboutZ(c, s);
    // As the angle of the pair gives it (at 180 the float sine is just below 0: -180).
    const Quat want = Quat::AngleAxis(std::atan2(s, c) * RadToDeg, {0, 0, 1});
    EXPECT_EQ(from.x, 0);
    EXPECT_EQ(from.y, 0);
    EXPECT_NEAR(from.z, want.z, 1e-6f);
    EXPECT_NEAR(from.w, want.w, 1e-6f);
    EXPECT_NEAR(from.z * from.z + from.w * from.w, 1, 1e-6f);
  }
}
