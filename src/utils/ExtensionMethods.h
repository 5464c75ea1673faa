#pragma once
// Small helpers used across the game: a random element, an in-place shuffle, and the delayed
// call of one of a component's own methods by name.
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace ExtensionMethods {

// A uniformly random element: exactly one draw from [0, size). An empty list still makes
// the draw, then raises std::out_of_range, since there is no element to give.
template <class List>
decltype(auto) RandomObject(List& list) {
  const int count = static_cast<int>(std::size(list));
  const int r = Random::Range(0, count);
  if (count == 0) throw std::out_of_range("RandomObject: the list is empty");
  return list[r];
}

// Forward Fisher-Yates shuffle: exactly one draw from [i, n) for each i.
template <class T>
void RandomizeList(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    const int j = Random::Range(i, n);
    using std::swap;
    swap(list[i], list[j]);
  }
}

// Calls `component`'s parameterless method that bears the name of `method`, once, after
// `delay` seconds of game time. The method must be listed in its class's Describe.
template <class C, class B>
  requires std::is_base_of_v<B, C>
void Invoke(C* component, void (B::*method)(), float delay) {
  const ClassInfo& cls = ClassRegistry::Of<B>();
  for (const auto& m : cls.OwnMethods()) {
    if (auto* typed = dynamic_cast<const MemberMethod<B, void (B::*)()>*>(m.get()); typed && typed->Is(method)) {
      component->Component::Invoke(m->Name(), delay);
      return;
    }
  }
  Log::Error("EXTENSIONS: [" + component->LogName() + "] Invoke: the method is not listed in " +
             std::string(cls.Name()) + "'s Describe, so it cannot be called by name");
}

}  // namespace ExtensionMethods
