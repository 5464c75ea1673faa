#include "platform/core/RoutineScheduler.h"

#include <array>
#include <cstdlib>
#include <new>

#include "platform/core/Component.h"
#include "platform/core/Host.h"

namespace {
// Frames are rounded up to 64 bytes; classes up to 2 KiB are kept, bigger ones use the heap.
constexpr size_t FrameGranule = 64;
constexpr size_t FrameClasses = 32;

struct FreeNode {
  FreeNode* next;
};
std::array<FreeNode*, FrameClasses>& FreeLists() {
  static std::array<FreeNode*, FrameClasses> lists{};
  return lists;
}

RoutineScheduler* g_current = nullptr;  // the scheduler resuming a routine right now
}  // namespace

void* routine_detail::AllocateFrame(size_t size) {
  // Rounds up to whole granules: 100 bytes give (100 + 63) / 64 = class 2, which serves frames of
  // 65 to 128 bytes.
  size_t cls = (size + FrameGranule - 1) / FrameGranule;
  if (cls >= FrameClasses) return ::operator new(size);
  FreeNode*& head = FreeLists()[cls];
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  // Allocates the full class size, not `size`, because the block may later serve a larger frame of
  // the same class.
  return ::operator new(cls * FrameGranule);
}

// `size` must be the one given to AllocateFrame, since it alone decides between list and heap.
void routine_detail::FreeFrame(void* p, size_t size) {
  size_t cls = (size + FrameGranule - 1) / FrameGranule;
  if (cls >= FrameClasses) {
    ::operator delete(p);
    return;
  }
  auto* n = static_cast<FreeNode*>(p);
  // The link is written into the dead frame's own bytes, so keeping it costs no memory.
  n->next = FreeLists()[cls];
  FreeLists()[cls] = n;
}

void routine_detail::WaitSeconds(std::coroutine_handle<> h, double seconds, bool realTime) {
  RoutineScheduler* s = g_current;
  if (!s || !s->_current) return;
  auto& e = *s->_current;
  // The innermost suspended coroutine, so the next Resume continues a nested routine directly
  // instead of its root.
  e.top = h;
  e.wait = realTime ? RoutineScheduler::Wait::RealSeconds : RoutineScheduler::Wait::Seconds;
  // An absolute time on the chosen clock: 0.5 seconds asked at 12.0 gives 12.5.
  e.until = (realTime ? s->_realTime : s->_time) + seconds;
  e.since = s->_frame;
}

void routine_detail::WaitFrame(std::coroutine_handle<> h) {
  RoutineScheduler* s = g_current;
  if (!s || !s->_current) return;
  auto& e = *s->_current;
  e.top = h;
  e.wait = RoutineScheduler::Wait::Frame;
  e.since = s->_frame;
}

void routine_detail::WaitUntil(std::coroutine_handle<> h, std::function<bool()> condition) {
  RoutineScheduler* s = g_current;
  if (!s || !s->_current) return;
  auto& e = *s->_current;
  e.top = h;
  e.wait = RoutineScheduler::Wait::Until;
  e.condition = std::move(condition);
  e.since = s->_frame;
}

void routine_detail::SetTop(std::coroutine_handle<> h) {
  if (g_current && g_current->_current) g_current->_current->top = h;
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  std::unique_ptr<Entry> box;
  if (_spare.empty()) {
    box = std::make_unique<Entry>();
  } else {
    box = std::move(_spare.back());
    _spare.pop_back();
  }
  Entry& e = *box;
  e.id = _nextId++;
  e.owner = owner;
  e.ownerRef = owner;
  e.root = routine.Release();
  e.top = e.root;
  e.wait = Wait::None;
  e.since = 0;
  e.stopRequested = false;
  e.running = false;
  _entries.push_back(std::move(box));
  // Taken before Compact, which may put the box of a routine that ended at once up for reuse.
  RoutineHandle handle{e.id};
  Resume(e);
  if (!_ticking) Compact();
  return handle;
}

void RoutineScheduler::Resume(Entry& e) {
  // Saved because a routine may start another one; the outer routine's waits must reach its own
  // entry again afterwards.
  RoutineScheduler* previousScheduler = g_current;
  Entry* previousEntry = _current;
  e.wait = Wait::None;
  e.condition = nullptr;
  e.running = true;
  g_current = this;
  _current = &e;
  e.top.resume();
  _current = previousEntry;
  g_current = previousScheduler;
  e.running = false;
  // Tested before stopRequested, so a routine that ends after being asked to stop still reports
  // its error.
  if (e.root.done()) {
    Finish(e);
  } else if (e.stopRequested) {
    Kill(e);
  }
}

void RoutineScheduler::Finish(Entry& e) {
  // Read before Kill, which destroys the promise that holds it.
  std::exception_ptr error = e.root.promise().error;
  Component* owner = e.ownerRef.Get();
  Kill(e);
  if (error) Host::ReportError(owner, "routine", error);
}

void RoutineScheduler::Kill(Entry& e) {
  if (e.running) {
    e.stopRequested = true;  // it is on the stack: end it when it next suspends
    return;
  }
  if (e.root) e.root.destroy();  // nested routines go with the frames that hold them
  e.root = {};
  e.top = {};
  e.condition = nullptr;
  e.wait = Wait::None;
}

bool RoutineScheduler::Ready(const Entry& e) const {
  // A wait begun in frame 10 is first tested in frame 11.
  if (!e.root || e.running || e.since >= _frame) return false;
  // A millionth of a second absorbs the drift of summing frame times in floating point.
  constexpr double Slack = 1e-6;
  switch (e.wait) {
    case Wait::Seconds: return _time + Slack >= e.until;
    case Wait::RealSeconds: return _realTime + Slack >= e.until;
    case Wait::Frame: return true;
    // An empty condition counts as met.
    case Wait::Until: return !e.condition || e.condition();
    case Wait::None: return false;
  }
  return false;
}

void RoutineScheduler::Tick(uint64_t frame, double time, double realTime) {
  SetNow(frame, time, realTime);
  _ticking = true;
  size_t count = _entries.size();  // routines started during the tick wait for the next one
  // Uses an index because a resumed routine may append to _entries, which would invalidate
  // iterators.
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *_entries[i];
    if (Ready(e)) Resume(e);
  }
  _ticking = false;
  Compact();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : _entries)
    if (e->id == handle.id && e->root) Kill(*e);
  if (!_ticking) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : _entries)
    if (e->owner == owner && e->root) Kill(*e);
  if (!_ticking) Compact();
}

// A routine asked to stop counts as ended, even while it is still on the stack.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle) return false;
  for (const auto& e : _entries)
    if (e->id == handle.id) return e->root && !e->stopRequested;
  return false;
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& e : _entries)
    if (e->root && !e->stopRequested) ++n;
  return n;
}

void RoutineScheduler::Reserve(size_t more) {
  // Every box is in one of the two lists, and either list may come to hold them all.
  const size_t boxes = _entries.size() + _spare.size() + more;
  _entries.reserve(boxes);
  _spare.reserve(boxes);
  for (size_t i = 0; i < more; ++i) _spare.push_back(std::make_unique<Entry>());
}

void RoutineScheduler::Compact() {
  // Entries on the stack stay until their resume returns.
  for (auto& box : _entries) {
    // Moving a box out leaves a null pointer, which the erase below sweeps up.
    if (!box->root && !box->running) _spare.push_back(std::move(box));
  }
  std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e; });
}

void RoutineScheduler::Clear() {
  for (auto& e : _entries) {
    if (e->root && !e->running) e->root.destroy();
    e->root = {};
  }
  _entries.clear();
}
