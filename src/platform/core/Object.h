#pragma once
// Base of everything the scene holds (scene objects and components), and Ref<T>, the weak
// handle game code keeps to them. A Ref to something destroyed reads as empty, and reaching
// through it raises DestroyedObjectError instead of touching freed memory.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when code reaches through a Ref whose object has been destroyed.
class DestroyedObjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when code reaches through a Ref that was never set.
class NullReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t HandleSlot() const { return _slot; }
  uint32_t HandleGeneration() const { return _generation; }
  // Name used in log lines ("Health on 'Tower/Brick3'").
  virtual std::string LogName() const = 0;

 private:
  uint32_t _slot;
  uint32_t _generation;
};

namespace handles {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
  uint32_t nextFree = 0;
};
// Slot 0 is never handed out, so a zero Ref is the empty Ref.
std::vector<Slot>& Table();
inline Object* Resolve(uint32_t slot, uint32_t generation) {
  if (slot == 0) return nullptr;
  const Slot& s = Table()[slot];
  return s.generation == generation ? s.object : nullptr;
}
[[noreturn]] void ThrowDead(uint32_t slot);
}  // namespace handles

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) {
      _slot = object->HandleSlot();
      _generation = object->HandleGeneration();
    }
  }
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {
    if (!other.Get()) {
      _slot = other.RawSlot();
      _generation = other.RawGeneration();
    }
  }

  // The object, or null when unset or destroyed.
  T* Get() const { return static_cast<T*>(handles::Resolve(_slot, _generation)); }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the Ref was set to an object that has since been destroyed.
  bool IsDestroyed() const { return _slot != 0 && Get() == nullptr; }
  bool operator==(const Ref& o) const { return _slot == o._slot && _generation == o._generation; }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() { _slot = _generation = 0; }

  uint32_t RawSlot() const { return _slot; }
  uint32_t RawGeneration() const { return _generation; }

 private:
  T& Checked() const {
    T* p = Get();
    if (!p) handles::ThrowDead(_slot);
    return *p;
  }
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};
