#pragma once
// Work handed over by other threads (the advertising SDK's listener calls), run on the main
// thread at the start of the next frame, in the order it was posted. Posting is safe from any
// thread and touches nothing of the host.
#include <functional>
#include <mutex>
#include <vector>

#include "platform/core/Host.h"

class MainThreadQueue : public HostSystem {
 public:
  MainThreadQueue();
  ~MainThreadQueue() override;

  static void Post(std::function<void()> work);
  // Runs what was posted so far (the host does this at the start of every frame).
  static void Drain();
  static size_t Pending();

  void OnInput() override { Drain(); }
};
