#pragma once
// Runs the routines of every component: starts them, resumes them when their waits are over,
// and stops them with their component. Owned by the host.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine at once up to its first wait. The handle stays valid after it ends.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;
  // Room for `more` routines at once beyond those it has room for now, so that starting
  // them in play takes no new memory.
  void Reserve(size_t more);

  // Resumes every routine whose wait is over. `time` and `realTime` are the clock's times
  // since start for this frame.
  void Tick(uint64_t frame, double time, double realTime);
  // The clock as the scheduler sees it; waits started now count from here.
  void SetNow(uint64_t frame, double time, double realTime) {
    _frame = frame;
    _time = time;
    _realTime = realTime;
  }
  void Clear();

 private:
  enum class Wait { None, Seconds, RealSeconds, Frame, Until };
  struct Entry {
    uint64_t id = 0;
    Component* owner = nullptr;
    Ref<Component> ownerRef;  // for the error report, which may come after the owner is gone
    Routine::Handle root;
    std::coroutine_handle<> top;
    Wait wait = Wait::None;
    double until = 0;
    uint64_t since = 0;  // frame the wait began; no wait ends in the frame it began
    std::function<bool()> condition;
    bool stopRequested = false;
    bool running = false;
  };
  friend void routine_detail::WaitSeconds(std::coroutine_handle<>, double, bool);
  friend void routine_detail::WaitFrame(std::coroutine_handle<>);
  friend void routine_detail::WaitUntil(std::coroutine_handle<>, std::function<bool()>);
  friend void routine_detail::SetTop(std::coroutine_handle<>);

  void Resume(Entry& e);
  bool Ready(const Entry& e) const;
  void Finish(Entry& e);
  void Kill(Entry& e);
  void Compact();

  // Entries are boxed so that a routine that starts routines does not move its own entry;
  // finished boxes are kept for reuse.
  std::vector<std::unique_ptr<Entry>> _entries;
  std::vector<std::unique_ptr<Entry>> _spare;
  uint64_t _nextId = 1;
  uint64_t _frame = 0;
  double _time = 0, _realTime = 0;
  bool _ticking = false;
  Entry* _current = nullptr;
};
