#pragma once
// A list of handlers called in subscription order. Subscribing returns a token that
// unsubscribes; handlers may subscribe and unsubscribe while the event is being raised.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  struct Token {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
  };

  Token Subscribe(Handler handler) {
    _handlers.push_back({++_nextId, std::move(handler)});
    return Token{_nextId};
  }
  void Unsubscribe(Token token) {
    for (auto& h : _handlers)
      if (h.id == token.id) h.fn = nullptr;
    if (_raising == 0) Compact();
  }
  bool Empty() const {
    for (const auto& h : _handlers)
      if (h.fn) return false;
    return true;
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& h : _handlers) n += h.fn ? 1 : 0;
    return n;
  }
  // Handlers added while raising wait for the next raise.
  void Raise(Args... args) {
    ++_raising;
    size_t count = _handlers.size();
    for (size_t i = 0; i < count; ++i) {
      if (_handlers[i].fn) {
        auto fn = _handlers[i].fn;  // the handler may unsubscribe itself
        fn(args...);
      }
    }
    if (--_raising == 0) Compact();
  }
  void Clear() { _handlers.clear(); }

 private:
  struct Entry {
    uint64_t id;
    Handler fn;
  };
  void Compact() {
    std::erase_if(_handlers, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> _handlers;
  uint64_t _nextId = 0;
  int _raising = 0;
};
