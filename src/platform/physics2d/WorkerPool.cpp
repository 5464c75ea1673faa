#include "platform/physics2d/WorkerPool.h"

#include <algorithm>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SLINGSHOT_PAUSE() _mm_pause()
#else
#define SLINGSHOT_PAUSE() std::this_thread::yield()
#endif

namespace {
// How long an idle worker looks for work before it sleeps: some tens of microseconds, well
// over the gap between two of the solver's tasks and far under the gap between two steps
// (a spinning thread takes a core from the rest of the frame and from other programs).
constexpr int SpinRounds = 1000;
}  // namespace

// A browser page has no threads (see AdsSdk): there the world is stepped on the main thread.
#ifdef __EMSCRIPTEN__
constexpr int PageWorkers = 1;
#else
constexpr int PageWorkers = WorkerPool::MaxWorkers;
#endif

WorkerPool::WorkerPool(int workers) : _workers(std::clamp(workers, 1, PageWorkers)) {
  for (int i = 1; i < _workers; ++i) _threads.emplace_back([this, i] { Work(static_cast<uint32_t>(i)); });
}

WorkerPool::~WorkerPool() {
  _stop.store(true);
  _signal.fetch_add(1);
  _signal.notify_all();
  for (std::thread& t : _threads) t.join();
}

int WorkerPool::DefaultWorkers() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, PageWorkers);
}

void WorkerPool::BeginStep(bool alone) {
  ++_step;
  _count = 0;
  _alone = alone || _workers == 1;
  _queued.store(_step << 32, std::memory_order_release);
}

void WorkerPool::BeginChosenStep(int awake) {
  Choice& c = _choice;
  c.timing = _workers > 1 && awake >= ChosenFromAwakeBodies;
  if (!c.timing) {
    c.lastTimed = false;
    return BeginStep(true);
  }
  // Each way is measured before either is preferred; then the faster, but two steps in
  // TryOtherEvery the other.
  bool alone;
  if (!c.alone.Known()) alone = true;
  else if (!c.threaded.Known()) alone = false;
  else alone = (c.alone.Least() <= c.threaded.Least()) != (c.steps++ % TryOtherEvery < 2);
  // A step run the other way from the one before is not counted: the workers may have
  // gone to sleep meanwhile, and waking them is no part of what a way costs.
  c.counted = c.lastTimed && alone == c.lastAlone;
  c.lastTimed = true;
  c.lastAlone = alone;
  c.awake = awake;
  BeginStep(alone);
  c.start = std::chrono::steady_clock::now();
}

void WorkerPool::EndChosenStep() {
  if (_choice.timing)
    EndChosenStep(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - _choice.start).count());
}

void WorkerPool::EndChosenStep(double nanoseconds) {
  Choice& c = _choice;
  if (!c.timing) return;
  c.timing = false;
  // The very first step is counted: a first measure is needed to go on.
  if (c.counted || (_alone && !c.alone.Known())) (_alone ? c.alone : c.threaded).Add(nanoseconds / c.awake);
}

double WorkerPool::Times::Least() const {
  const int n = std::min(count, Kept);
  return *std::min_element(last, last + n);
}

void* WorkerPool::Enqueue(TaskFunction* function, int items, int minRange, void* context) {
  if (_alone || _count == MaxTasks) {
    function(0, items, 0, context);
    return nullptr;
  }
  Task& task = _tasks[static_cast<size_t>(_count)];
  const int chunks = std::clamp(items / std::max(minRange, 1), 1, _workers);
  task.function.store(function, std::memory_order_relaxed);
  task.context.store(context, std::memory_order_relaxed);
  task.items.store(items, std::memory_order_relaxed);
  task.chunkSize.store((items + chunks - 1) / chunks, std::memory_order_relaxed);
  task.chunks.store(chunks, std::memory_order_relaxed);
  task.done.store(0, std::memory_order_relaxed);
  task.claim.store(_step << 32, std::memory_order_release);
  ++_count;
  _queued.store((_step << 32) | static_cast<uint64_t>(_count), std::memory_order_release);
  _signal.fetch_add(1, std::memory_order_release);
  if (_sleepers.load(std::memory_order_acquire) > 0) {
    // One thread a chunk, the rest stay asleep.
    for (int i = 0; i < chunks; ++i) _signal.notify_one();
  }
  return &task;
}

bool WorkerPool::RunChunk(Task& task, uint32_t worker, uint64_t step) {
  uint64_t claim = task.claim.load(std::memory_order_acquire);
  for (;;) {
    if ((claim >> 32) != step) return false;
    const int chunk = static_cast<int>(claim & 0xFFFFFFFFu);
    // Read before the claim; a claim that succeeds proves they belong to this step.
    const int chunks = task.chunks.load(std::memory_order_relaxed);
    if (chunk >= chunks) return false;
    TaskFunction* function = task.function.load(std::memory_order_relaxed);
    void* context = task.context.load(std::memory_order_relaxed);
    const int items = task.items.load(std::memory_order_relaxed);
    const int size = task.chunkSize.load(std::memory_order_relaxed);
    if (task.claim.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      const int start = chunk * size;
      function(start, std::min(items, start + size), worker, context);
      task.done.fetch_add(1, std::memory_order_release);
      return true;
    }
  }
}

bool WorkerPool::RunAny(uint32_t worker) {
  const uint64_t queued = _queued.load(std::memory_order_acquire);
  const uint64_t step = queued >> 32;
  const int count = static_cast<int>(queued & 0xFFFFFFFFu);
  for (int i = 0; i < count; ++i)
    if (RunChunk(_tasks[static_cast<size_t>(i)], worker, step)) return true;
  return false;
}

void WorkerPool::Finish(void* handle) {
  Task& task = *static_cast<Task*>(handle);
  // Only this task's chunks: another task may be a solver worker that waits on this one.
  while (RunChunk(task, 0, _step)) {
  }
  const int chunks = task.chunks.load(std::memory_order_relaxed);
  while (task.done.load(std::memory_order_acquire) < chunks) SLINGSHOT_PAUSE();
}

void WorkerPool::Work(uint32_t worker) {
  int idle = 0;
  while (!_stop.load(std::memory_order_acquire)) {
    const uint32_t signal = _signal.load(std::memory_order_acquire);
    if (RunAny(worker)) {
      idle = 0;
      continue;
    }
    if (++idle < SpinRounds) {
      SLINGSHOT_PAUSE();
      continue;
    }
    idle = 0;
    _sleepers.fetch_add(1, std::memory_order_acq_rel);
    // Work queued after `signal` was read has changed it: no wake-up is missed.
    if (!RunAny(worker) && !_stop.load(std::memory_order_acquire)) _signal.wait(signal, std::memory_order_acquire);
    _sleepers.fetch_sub(1, std::memory_order_acq_rel);
  }
}
