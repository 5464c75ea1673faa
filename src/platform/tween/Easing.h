#pragma once
// Easing curves by name. Each maps the elapsed share of a tween's time, t in [0, 1], to the
// share of the way covered: 0 at t = 0 and 1 at t = 1 for every curve; the back, elastic,
// spring and punch curves overshoot in between.
#include <string_view>

#include "platform/core/Reflection.h"

// The names are the content's own texts, so they keep their lower-case spelling.
enum class EaseType {
  easeInQuad, easeOutQuad, easeInOutQuad,
  easeInCubic, easeOutCubic, easeInOutCubic,
  easeInQuart, easeOutQuart, easeInOutQuart,
  easeInQuint, easeOutQuint, easeInOutQuint,
  easeInSine, easeOutSine, easeInOutSine,
  easeInExpo, easeOutExpo, easeInOutExpo,
  easeInCirc, easeOutCirc, easeInOutCirc,
  linear, spring,
  easeInBounce, easeOutBounce, easeInOutBounce,
  easeInBack, easeOutBack, easeInOutBack,
  easeInElastic, easeOutElastic, easeInOutElastic,
  punch,
};

template <>
struct EnumNames<EaseType> {
  static constexpr const char* TypeName = "EaseType";
  static constexpr const char* Names[] = {
      "easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic", "easeInOutCubic",
      "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint",
      "easeInSine", "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInOutExpo",
      "easeInCirc", "easeOutCirc", "easeInOutCirc", "linear", "spring", "easeInBounce",
      "easeOutBounce", "easeInOutBounce", "easeInBack", "easeOutBack", "easeInOutBack", "easeInElastic",
      "easeOutElastic", "easeInOutElastic", "punch"};
};

namespace Easing {
inline constexpr int Count = 33;
// t is clamped to [0, 1].
float Evaluate(EaseType ease, float t);
// Exact, case-sensitive match of one of the 33 names.
bool FromName(std::string_view name, EaseType& out);
const char* Name(EaseType ease);
}  // namespace Easing
