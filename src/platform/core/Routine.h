#pragma once
// Resumable routines: C++20 coroutines hosted by a component.
//
//   Routine Blink() {
//     co_await WaitForSeconds{0.5f};   // scaled game time
//     co_await NextFrame{};
//     co_await WaitForRealSeconds{1};  // real time, unaffected by the time scale
//     co_await OtherRoutine();         // runs the other routine to its end, then goes on
//   }
//   RoutineHandle h = StartRoutine(Blink());
//
// A started routine runs at once up to its first wait. Every wait lasts at least until the
// next frame. Routines stop when their component's object is deactivated or destroyed.
#include <algorithm>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class Component;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace routine_detail {
// Coroutine frames come from size-classed free lists, so starting routines in steady play
// does not reach the heap once the lists are warm.
void* AllocateFrame(size_t size);
void FreeFrame(void* p, size_t size);
// The scheduler notes what the running routine waits for.
void WaitSeconds(std::coroutine_handle<> h, double seconds, bool realTime);
void WaitFrame(std::coroutine_handle<> h);
void WaitUntil(std::coroutine_handle<> h, std::function<bool()> condition);
void SetTop(std::coroutine_handle<> h);
}  // namespace routine_detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::coroutine_handle<> parent;
    std::exception_ptr error;

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto parent = h.promise().parent;
        if (!parent) return std::noop_coroutine();
        routine_detail::SetTop(parent);
        return parent;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    static void* operator new(size_t size) { return routine_detail::AllocateFrame(size); }
    static void operator delete(void* p, size_t size) { routine_detail::FreeFrame(p, size); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }
  bool Valid() const { return static_cast<bool>(_h); }

  // Leaves `count` frames of the routine that `make()` returns in the free lists, so that
  // that many of it running at once take no new memory in play: the routines are made and
  // let go unstarted, and a routine runs nothing until it is started.
  template <class Make>
  static void ReserveFrames(int count, Make make) {
    std::vector<Routine> made;
    made.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) made.push_back(make());
  }

  // Awaiting a routine runs it inside the awaiting one; its error passes on to the awaiter.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
      child.promise().parent = parent;
      routine_detail::SetTop(child);
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };
  Awaiter operator co_await() && { return Awaiter{_h}; }

  // The host takes the frame over when the routine starts.
  Handle Release() { return std::exchange(_h, {}); }

 private:
  explicit Routine(Handle h) : _h(h) {}
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  Handle _h;
};

// Waits this many seconds of scaled game time (at least one frame).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { routine_detail::WaitSeconds(h, seconds, false); }
  void await_resume() const noexcept {}
};

// Waits this many seconds of real time (at least one frame).
struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { routine_detail::WaitSeconds(h, seconds, true); }
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const { routine_detail::WaitFrame(h); }
  void await_resume() const noexcept {}
};

// Waits until the condition holds, tested once a frame from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) { routine_detail::WaitUntil(h, std::move(condition)); }
  void await_resume() const noexcept {}
};
