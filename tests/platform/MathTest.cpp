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

// Normalising gives the same bits as dividing by the length, whether or not the quaternion
// was of unit length already (poses written back every step come out as they were).
TEST(MathTest, NormalizedDividesByTheLengthAndKeepsUnitQuaternionsAsTheyAre) {
  struct Case {
    Quat q;
    bool unit;  // of exactly unit length in floats
  };
  const float h = std::sqrt(0.5f);
  for (const Case& c : {Case{{0, 0, 0, 1}, true}, Case{{0, 0, 1, 0}, true}, Case{{0, 0, 0.6f, 0.8f}, false},
                        Case{{0, 0, h, h}, false}, Case{{0, 0, 0, 2}, false}, Case{{1, 2, 3, 4}, false},
                        Case{Quat::AboutZ(std::cos(0.3f), std::sin(0.3f)), false}}) {
    SCOPED_TRACE(::testing::Message() << c.q.x << " " << c.q.y << " " << c.q.z << " " << c.q.w);
    const float m2 = c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w;
    if (c.unit) {
      ASSERT_EQ(m2, 1.0f);
    }
    const float m = std::sqrt(m2);
    const Quat want{c.q.x / m, c.q.y / m, c.q.z / m, c.q.w / m};
    const Quat got = c.q.Normalized();
    EXPECT_EQ(got, want);
    if (c.unit) {
      EXPECT_EQ(got, c.q);
    }
  }
  EXPECT_EQ((Quat{0, 0, 0, 0}).Normalized(), Quat{});  // no length: the identity
}
