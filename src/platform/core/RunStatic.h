#pragma once
// Class-wide state that lives for one run of the application. A new Host starts a new run
// and puts every RunStatic back to its initial value, so tests that each make a Host do not
// leak state into one another.
//
//   static inline RunStatic<bool> _applicationStarted{false};
#include <utility>

class RunStaticBase {
 public:
  static void ResetAll();

 protected:
  RunStaticBase();
  ~RunStaticBase();
  virtual void Reset() = 0;

 private:
  RunStaticBase* _next = nullptr;
  RunStaticBase* _prev = nullptr;
};

template <class T>
class RunStatic final : public RunStaticBase {
 public:
  explicit RunStatic(T initial = T{}) : _initial(initial), _value(std::move(initial)) {}
  T& operator*() { return _value; }
  const T& operator*() const { return _value; }
  T* operator->() { return &_value; }
  const T* operator->() const { return &_value; }
  RunStatic& operator=(T value) {
    _value = std::move(value);
    return *this;
  }
  operator const T&() const { return _value; }

 private:
  void Reset() override { _value = _initial; }
  T _initial;
  T _value;
};
