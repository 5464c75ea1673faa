// The HTTP client's transport in a browser: emscripten's fetch (the page's XMLHttpRequest).
// The browser follows redirects itself and only over http and https, sends its own user
// agent, and has one timeout for the whole request: the total one. Answers come between
// frames; they are kept until the next frame's input, where the native transport delivers too.
#include <emscripten/fetch.h>

#include <cstring>
#include <list>

#include "platform/net/HttpClient.h"

struct HttpClient::Impl {
  struct Transfer {
    HttpHandle op;
    HttpRequest request;
    std::vector<std::string> headerText;
    std::vector<const char*> headers;  // name, value, ..., null: what the fetch attributes take
    emscripten_fetch_t* fetch = nullptr;
    size_t maxBody = 0;
    bool overCap = false;
    bool ended = false;
    TransferEnd end;
  };
  std::list<Transfer> transfers;  // stable addresses: each fetch holds a pointer to its own

  static void Ended(emscripten_fetch_t* fetch, bool reached) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (!t) return;  // closed by the client going away
    t->ended = true;
    t->end.Status = fetch->status;
    t->end.OverCap = t->overCap || fetch->numBytes > t->maxBody;
    if (!t->end.OverCap && fetch->data && fetch->numBytes > 0)
      t->end.Body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    // A status of 0 is the browser's way of saying the server was not reached (refused,
    // timed out, or not allowed by the page's origin rules).
    if (!reached || fetch->status == 0)
      t->end.TransportError = std::string("cannot reach the server") + (fetch->statusText[0] ? std::string(": ") + fetch->statusText : "");
    t->fetch = nullptr;
    emscripten_fetch_close(fetch);
  }
  static void Succeeded(emscripten_fetch_t* fetch) { Ended(fetch, true); }
  static void Failed(emscripten_fetch_t* fetch) { Ended(fetch, fetch->status != 0); }
  static void Progress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    if (t && (fetch->totalBytes > t->maxBody || fetch->dataOffset + fetch->numBytes > t->maxBody)) t->overCap = true;
  }
};

HttpClient::HttpClient(HttpLimits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  // Closing a fetch still under way aborts it; its error callback runs at once.
  while (!_impl->transfers.empty()) {
    Impl::Transfer& t = _impl->transfers.front();
    if (emscripten_fetch_t* fetch = t.fetch) {
      fetch->userData = nullptr;
      emscripten_fetch_close(fetch);
    }
    _impl->transfers.pop_front();
  }
}

size_t HttpClient::Transferring() const { return _impl->transfers.size(); }

void HttpClient::StartTransfer(HttpHandle op, HttpRequest request) {
  Impl::Transfer& t = _impl->transfers.emplace_back();
  t.op = std::move(op);
  t.request = std::move(request);
  t.maxBody = _limits.MaxBodyBytes;
  for (const auto& [name, value] : t.request.Headers) {
    t.headerText.push_back(name);
    t.headerText.push_back(value);
  }
  for (const std::string& s : t.headerText) t.headers.push_back(s.c_str());
  t.headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, t.request.Method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(_limits.TotalTimeoutMs);
  attr.userData = &t;
  attr.onsuccess = &Impl::Succeeded;
  attr.onerror = &Impl::Failed;
  attr.onprogress = &Impl::Progress;
  attr.requestHeaders = t.headers.data();
  if (t.request.Method != "GET") {
    attr.requestData = t.request.Body.data();
    attr.requestDataSize = t.request.Body.size();
  }
  t.fetch = emscripten_fetch(&attr, t.request.Url.c_str());
}

size_t HttpClient::FinishInFlight(double) {
  // A page cannot wait for the network: what has ended is delivered, the rest comes later.
  Pump();
  return InFlight();
}

void HttpClient::OnInput() { Pump(); }
void HttpClient::OnAfterUpdate() {}

void HttpClient::Pump() {
  for (auto it = _impl->transfers.begin(); it != _impl->transfers.end();) {
    if (!it->ended) {
      ++it;
      continue;
    }
    HttpHandle op = std::move(it->op);
    HttpRequest request = std::move(it->request);
    TransferEnd end = std::move(it->end);
    it = _impl->transfers.erase(it);
    Complete(std::move(op), std::move(request), std::move(end));
  }
  _reader.Deliver();
}
