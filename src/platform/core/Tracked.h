#pragma once
// A component setting whose writes are counted, for a system that mirrors settings into
// another library (the 2D world into Box2D): it compares the settings only in a step after
// some write that changed a value, instead of in every step. Reads and assignments look like those of a plain
// field; an in-place change goes through Edit().
#include <concepts>
#include <cstddef>
#include <cstdint>

struct TrackedWrites {
  // Every write to every tracked setting, of every class, since the program started.
  static inline uint64_t Count = 0;
};

template <class T>
class Tracked {
 public:
  Tracked() = default;
  Tracked(const T& value) : _value(value) {}
  Tracked(const Tracked&) = default;
  // A write of the value it has changes nothing to compare, and is not counted (game code
  // that sets a setting every frame would have the world compare them all every step).
  Tracked& operator=(const T& value) {
    if constexpr (std::equality_comparable<T>)
      if (_value == value) return *this;
    _value = value;
    ++TrackedWrites::Count;
    return *this;
  }
  Tracked& operator=(const Tracked& other) { return *this = other._value; }
  Tracked& operator+=(const T& v) { return *this = _value + v; }
  Tracked& operator-=(const T& v) { return *this = _value - v; }
  Tracked& operator*=(const T& v) { return *this = _value * v; }

  operator const T&() const { return _value; }
  const T& Get() const { return _value; }
  const T* operator->() const { return &_value; }
  // Read-only access to a tracked list, as to the list itself.
  auto begin() const requires requires(const T& t) { t.begin(); } { return _value.begin(); }
  auto end() const requires requires(const T& t) { t.end(); } { return _value.end(); }
  auto size() const requires requires(const T& t) { t.size(); } { return _value.size(); }
  bool empty() const requires requires(const T& t) { t.empty(); } { return _value.empty(); }
  decltype(auto) operator[](size_t i) const requires requires(const T& t) { t[i]; } { return _value[i]; }
  // For changing the value in place (a point of an outline); counted as a write.
  T& Edit() {
    ++TrackedWrites::Count;
    return _value;
  }

 private:
  T _value{};
};
