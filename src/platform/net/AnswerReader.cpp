#include "platform/net/AnswerReader.h"

#include <chrono>

AnswerReader::~AnswerReader() {
  {
    std::lock_guard lock(_lock);
    _stop = true;
  }
  _changed.notify_all();
  if (_thread.joinable()) _thread.join();
}

void AnswerReader::Add(std::function<void()> read, std::function<void()> deliver) {
#ifdef __EMSCRIPTEN__
  if (read) read();
  read = nullptr;
#endif
  {
    std::lock_guard lock(_lock);
    Piece& piece = _pieces.emplace_back();
    piece.read = std::move(read);
    piece.deliver = std::move(deliver);
    piece.taken = piece.done = !piece.read;
#ifndef __EMSCRIPTEN__
    if (piece.read && !_thread.joinable()) _thread = std::thread([this] { Work(); });
#endif
  }
  _changed.notify_all();
}

void AnswerReader::Work() {
  std::unique_lock lock(_lock);
  for (;;) {
    Piece* next = nullptr;
    _changed.wait(lock, [&] {
      for (Piece& p : _pieces)
        if (!p.taken) {
          next = &p;
          return true;
        }
      return _stop;
    });
    if (_stop) return;
    next->taken = true;
    std::function<void()> read = std::move(next->read);
    lock.unlock();
    read();
    read = nullptr;  // what it captured goes here, not on the main thread under the lock
    lock.lock();
    next->done = true;
    _changed.notify_all();
  }
}

size_t AnswerReader::Deliver() {
  for (;;) {
    std::function<void()> deliver;
    {
      std::lock_guard lock(_lock);
      if (_pieces.empty() || !_pieces.front().done) return _pieces.size();
      deliver = std::move(_pieces.front().deliver);
      _pieces.pop_front();
    }
    if (deliver) deliver();
  }
}

void AnswerReader::Wait(int milliseconds) {
  std::unique_lock lock(_lock);
  _changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [this] { return _pieces.empty() || _pieces.front().done; });
}

size_t AnswerReader::Waiting() const {
  std::lock_guard lock(_lock);
  return _pieces.size();
}
