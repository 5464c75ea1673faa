#pragma once
// Answers read away from the frame: parsing a service's JSON answer of up to the body cap
// (1 MiB) takes tens of milliseconds, which the frame cannot spare, so each read runs on a
// thread of its own and its delivery follows on the main thread, at a later frame's input.
// Deliveries keep the order their reads were handed in, whether a read ran on the thread or
// at once. In a browser there are no threads: reads run at once there.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class AnswerReader {
 public:
  AnswerReader() = default;
  // Reads not yet begun are dropped with their deliveries; the one under way ends first.
  ~AnswerReader();
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // `read` runs on the reading thread (it touches only what it captured), then `deliver` on
  // the main thread. An empty `read` only keeps `deliver` in its place in the order.
  void Add(std::function<void()> read, std::function<void()> deliver);
  // Runs the deliveries whose reads have ended, in order; the number still waiting.
  size_t Deliver();
  // Waits up to `milliseconds` for a read to end (at once when none is waiting).
  void Wait(int milliseconds);
  // Reads handed in and not yet delivered.
  size_t Waiting() const;

 private:
  struct Piece {
    std::function<void()> read, deliver;
    bool taken = false;  // its read has begun
    bool done = false;   // its read has ended
  };
  void Work();

  mutable std::mutex _lock;
  std::condition_variable _changed;
  // In the order handed in; the front is delivered first. A deque keeps the address of the
  // piece being read while others come and go.
  std::deque<Piece> _pieces;
  bool _stop = false;
  std::thread _thread;  // started with the first read
};
