#include "platform/sdk/MainThreadQueue.h"

namespace {
std::mutex g_lock;
std::vector<std::function<void()>> g_work;
}  // namespace

// Work posted for an earlier run has nothing left to act on.
MainThreadQueue::MainThreadQueue() {
  std::lock_guard lock(g_lock);
  g_work.clear();
}

MainThreadQueue::~MainThreadQueue() {
  std::lock_guard lock(g_lock);
  g_work.clear();
}

void MainThreadQueue::Post(std::function<void()> work) {
  std::lock_guard lock(g_lock);
  g_work.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_lock);
    // Taken out under the lock but run without it, so work may itself call Post; what it posts
    // waits for the next Drain.
    batch.swap(g_work);
  }
  for (auto& work : batch) work();
}

size_t MainThreadQueue::Pending() {
  std::lock_guard lock(g_lock);
  return g_work.size();
}
