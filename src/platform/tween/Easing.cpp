#include "platform/tween/Easing.h"

#include <cmath>

namespace {

float PowIn(float t, float n) { return std::pow(t, n); }
float PowOut(float t, float n) { return 1 - std::pow(1 - t, n); }
// Two half-size curves that meet at 0.5. With n = 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t =
// 0.75 gives 1 - 0.25 / 2 = 0.875.
float PowInOut(float t, float n) {
  return t < 0.5f ? std::pow(2.0f, n - 1) * std::pow(t, n) : 1 - std::pow(2 - 2 * t, n) / 2;
}

float BounceOut(float t) {
  // Four arcs of a ball dropped onto the target, each lower than the one before.
  constexpr float n = 7.5625f, d = 2.75f;
  // n is d squared, so the first arc reaches exactly 1 at t = 1 / d, about 0.364. Each later line
  // first shifts t to the middle of its arc, then adds the arc's lowest height: the second dips to
  // 0.75 at t = 0.545 and is back at 1 at t = 0.727.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5f / d, n * t * t + 0.75f;
  if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
  return t -= 2.625f / d, n * t * t + 0.984375f;
}

// How far the back curves pull away before heading for the target: about 10%.
constexpr float BackPull = 1.70158f;
// Radians for each unit of 10 t, so a swing takes 3 units, or 0.3 of the tween's time. The in-out
// form counts in 20 t, where 4.5 units make a swing of 0.225.
constexpr float ElasticPeriod = 2 * Pi / 3;
constexpr float ElasticInOutPeriod = 2 * Pi / 4.5f;

}  // namespace

namespace Easing {

float Evaluate(EaseType ease, float t) {
  // Beyond the range the circular curves would take the root of a negative number, and the spring
  // a fractional power of one.
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  switch (ease) {
    case EaseType::easeInQuad: return PowIn(t, 2);
    case EaseType::easeOutQuad: return PowOut(t, 2);
    case EaseType::easeInOutQuad: return PowInOut(t, 2);
    case EaseType::easeInCubic: return PowIn(t, 3);
    case EaseType::easeOutCubic: return PowOut(t, 3);
    case EaseType::easeInOutCubic: return PowInOut(t, 3);
    case EaseType::easeInQuart: return PowIn(t, 4);
    case EaseType::easeOutQuart: return PowOut(t, 4);
    case EaseType::easeInOutQuart: return PowInOut(t, 4);
    case EaseType::easeInQuint: return PowIn(t, 5);
    case EaseType::easeOutQuint: return PowOut(t, 5);
    case EaseType::easeInOutQuint: return PowInOut(t, 5);
    case EaseType::easeInSine: return 1 - std::cos(t * Pi / 2);
    case EaseType::easeOutSine: return std::sin(t * Pi / 2);
    case EaseType::easeInOutSine: return (1 - std::cos(Pi * t)) / 2;
    // The exponential curves only come within 0.1% of their ends, so the ends are exact.
    case EaseType::easeInExpo: return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case EaseType::easeOutExpo: return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case EaseType::easeInOutExpo:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
    case EaseType::easeInCirc: return 1 - std::sqrt(1 - t * t);
    case EaseType::easeOutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::easeInOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case EaseType::linear: return t;
    // Overshoots by about 15% and swings back, the swing dying out towards the end.
    case EaseType::spring: return 1 - std::pow(1 - t, 2.2f) * std::cos(2.5f * Pi * t);
    // The out curve turned around in both time and height, so the small bounces come first.
    case EaseType::easeInBounce: return 1 - BounceOut(1 - t);
    case EaseType::easeOutBounce: return BounceOut(t);
    // Each half is a whole bounce at half size: t = 0.25 gives (1 - BounceOut(0.5)) / 2 = (1 -
    // 0.765625) / 2, about 0.117.
    case EaseType::easeInOutBounce: return t < 0.5f ? (1 - BounceOut(1 - 2 * t)) / 2 : (1 + BounceOut(2 * t - 1)) / 2;
    case EaseType::easeInBack: return (BackPull + 1) * t * t * t - BackPull * t * t;
    case EaseType::easeOutBack: {
      const float u = t - 1;
      return 1 + (BackPull + 1) * u * u * u + BackPull * u * u;
    }
    case EaseType::easeInOutBack: {
      // Halving the curve's height would also halve the pull, to about 5%; the larger factor
      // brings it back to about 10%.
      constexpr float c = BackPull * 1.525f;
      const float u = 2 * t;
      return t < 0.5f ? u * u * ((c + 1) * u - c) / 2 : ((u - 2) * (u - 2) * ((c + 1) * (u - 2) + c) + 2) / 2;
    }
    case EaseType::easeInElastic:
      // As with the exponential curves, the fading factor is still 2^-10 at the quiet end, so the
      // elastic curves return their ends directly.
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * ElasticPeriod);
    case EaseType::easeOutElastic:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * ElasticPeriod) + 1;
    case EaseType::easeInOutElastic:
      if (t == 0 || t == 1) return t;
      return t < 0.5f ? -std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * ElasticInOutPeriod) / 2
                      : std::pow(2.0f, 10 - 20 * t) * std::sin((20 * t - 11.125f) * ElasticInOutPeriod) / 2 + 1;
    // A blow: shoots two thirds of the way at once, recoils and shakes down onto the target.
    case EaseType::punch: return t + 0.6f * (1 - t) * std::sin(3 * Pi * t);
  }
  // Reached only by a value outside the enum, which then moves linearly.
  return t;
}

// The index in the table is the enum value itself, so reordering one list without the other would
// select wrong curves. Without a match `out` keeps its value.
bool FromName(std::string_view name, EaseType& out) {
  for (int i = 0; i < Count; ++i) {
    if (name == EnumNames<EaseType>::Names[i]) {
      out = static_cast<EaseType>(i);
      return true;
    }
  }
  return false;
}

const char* Name(EaseType ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < Count ? EnumNames<EaseType>::Names[i] : "?";
}

}  // namespace Easing
