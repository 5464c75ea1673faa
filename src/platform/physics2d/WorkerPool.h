#pragma once
// Worker threads for the 2D world's step: Box2D hands out tasks (a range of items, split
// here into up to one chunk per worker) and waits for each. The calling thread is worker 0
// and works too while it waits for a task; the others sleep when there is nothing to do,
// after spinning briefly (Box2D's solver hands out dozens of small tasks a step, and
// waking a sleeping thread costs more than most of them).
//
// Tasks are claimed without locks: each task's next chunk and the step it belongs to are
// one atomic word, so a chunk is run once, and a thread late from the last step claims
// nothing of this one.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // Box2D's task: items [start, end), on worker `worker` (below Workers()).
  using TaskFunction = void(int start, int end, uint32_t worker, void* context);

  // `workers` counts the calling thread: 1 starts no thread.
  explicit WorkerPool(int workers);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return _workers; }
  // Before each step, once its last task has finished: the task slots start over. With
  // `alone`, the step's tasks are run by the calling thread as they come (a small scene,
  // where handing out work costs more than it saves).
  void BeginStep(bool alone);

  // For a world that lets the pool choose: begins a step of `awake` bodies, its tasks handed
  // out or run by the calling thread as the steps' own timing says is faster; EndChosenStep
  // after it records what it took. Small steps run alone untimed. Either way the step's
  // result is the same: only its speed depends on the choice.
  void BeginChosenStep(int awake);
  void EndChosenStep();
  // The same with the step's time given (for tests of the choice).
  void EndChosenStep(double nanoseconds);
  // Whether the last step began with BeginStep or BeginChosenStep ran alone.
  bool Alone() const { return _alone; }
  // Fewer awake bodies than this and a step runs alone without being timed: handing out the
  // solver's tasks costs more than it saves at any load (measured, bench/README.md).
  static constexpr int ChosenFromAwakeBodies = 512;
  // Two steps in this many run the other way (the first to wake the workers, the second
  // timed), so that a change (more bodies awake, a machine busier or quieter) is seen.
  static constexpr uint32_t TryOtherEvery = 32;

  // What Box2D calls: the task is queued (or, alone, run now, with null returned).
  void* Enqueue(TaskFunction* task, int items, int minRange, void* context);
  // Works on the task until all of it has run.
  void Finish(void* task);

  // The default count: the machine's cores but one (left to the rest of the frame), and no
  // more than MaxWorkers.
  static int DefaultWorkers();
  static constexpr int MaxWorkers = 8;

 private:
  struct Task {
    std::atomic<TaskFunction*> function{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<int> items{0}, chunkSize{1}, chunks{0};
    // The step in the high half, the next chunk to run in the low half.
    std::atomic<uint64_t> claim{0};
    std::atomic<int> done{0};
  };
  static constexpr int MaxTasks = 256;

  // Runs one chunk of `task` if one is left; false when none is.
  bool RunChunk(Task& task, uint32_t worker, uint64_t step);
  bool RunAny(uint32_t worker);
  void Work(uint32_t worker);

  // The measured choice: nanoseconds the last few steps took per awake body, alone and
  // handed out. The least of them is what a way costs: a step only ever takes longer than it
  // should (another program had the core, a first step made every contact).
  struct Times {
    static constexpr int Kept = 4;
    double last[Kept] = {};
    int count = 0;
    void Add(double ns) { last[count++ % Kept] = ns; }
    bool Known() const { return count > 0; }
    double Least() const;
  };
  struct Choice {
    Times alone, threaded;
    uint32_t steps = 0;
    bool timing = false;    // the step under way is one of a choice
    bool counted = false;   // and its time counts
    bool lastTimed = false, lastAlone = false;  // how the step before ran
    int awake = 0;
    std::chrono::steady_clock::time_point start;
  };

  int _workers = 1;
  Choice _choice;
  std::array<Task, MaxTasks> _tasks;
  // The step in the high half, the tasks of it queued so far in the low half.
  std::atomic<uint64_t> _queued{0};
  uint64_t _step = 0;
  int _count = 0;
  bool _alone = false;
  std::atomic<uint32_t> _signal{0};  // bumped when work is queued; sleepers wait on it
  std::atomic<int> _sleepers{0};
  std::atomic<bool> _stop{false};
  std::vector<std::thread> _threads;
};
