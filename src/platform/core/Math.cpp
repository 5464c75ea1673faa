#include "platform/core/Math.h"

#include <algorithm>

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // fmod can land a hair under 360 for tiny negative inputs; fold that back to 0.
  return d >= 359.9999f ? 0.0f : d;
}
}  // namespace

Vec3 Quat::EulerAngles() const {
  // Matrix entries of the rotation Ry * Rx * Rz that Euler() builds.
  float m00 = 1 - 2 * (y * y + z * z), m02 = 2 * (x * z + w * y);
  float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z), m12 = 2 * (y * z - w * x);
  float m20 = 2 * (x * z - w * y), m22 = 1 - 2 * (x * x + y * y);
  float sinX = std::clamp(-m12, -1.0f, 1.0f);
  float ax = std::asin(sinX), ay, az;
  if (std::fabs(sinX) < 0.99999f) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else {  // gimbal lock: put the whole turn on y
    ay = std::atan2(-m20, m00);
    az = 0;
  }
  return {Wrap360(ax * RadToDeg), Wrap360(ay * RadToDeg), Wrap360(az * RadToDeg)};
}
