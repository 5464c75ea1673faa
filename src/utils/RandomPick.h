#pragma once
// A random element that differs from the previous pick, for sounds, captions and effects
// that must not repeat back to back. Drawn with ExtensionMethods::RandomObject until the
// pick differs; when no element differs (a one-entry list), the single draw is taken, since
// waiting for a different one would never end. The list must not be empty.
#include <iterator>

#include "utils/ExtensionMethods.h"

namespace RandomPick {

template <class List, class T>
bool HasOtherThan(const List& list, const T& last) {
  for (const auto& e : list)
    if (!(e == last)) return true;
  return false;
}

// The element itself, not a copy: a pick of a caption or a clip allocates nothing.
template <class List, class T>
const auto& OtherThan(List& list, const T& last) {
  const bool another = HasOtherThan(list, last);
  const auto* pick = &ExtensionMethods::RandomObject(list);
  while (another && *pick == last) pick = &ExtensionMethods::RandomObject(list);
  return *pick;
}

}  // namespace RandomPick
