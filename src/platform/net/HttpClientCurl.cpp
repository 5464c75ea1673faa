// The HTTP client's transport on libcurl's multi interface (the native build).
#include <curl/curl.h>

#include <chrono>
#include <list>

#include "platform/net/HttpClient.h"

namespace {
struct GlobalCurl {
  GlobalCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~GlobalCurl() { curl_global_cleanup(); }
};
}  // namespace

struct HttpClient::Impl {
  struct Transfer {
    HttpHandle op;
    HttpRequest request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    size_t maxBody = 0;
    bool overCap = false;
    char error[CURL_ERROR_SIZE] = {};
  };

  CURLM* multi = nullptr;
  std::list<Transfer> transfers;  // stable addresses: curl holds a pointer to each

  // Appends a chunk only if the whole of it fits. With a cap of 1048576 and 1048000 bytes held, a
  // chunk of 576 is taken and one of 577 ends the transfer.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
      t->overCap = true;
      return 0;  // makes curl stop the transfer with a write error
    }
    t->body.append(data, n);
    return n;
  }
};

HttpClient::HttpClient(HttpLimits limits) : _limits(limits), _impl(std::make_unique<Impl>()) {
  // Built once, by the first client and before its multi handle; later clients share it, and
  // cleanup waits for program exit.
  static GlobalCurl global;
  _impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : _impl->transfers) {
    // Each easy handle leaves the multi handle before it is freed, and its header list goes only
    // after the handle that used it.
    curl_multi_remove_handle(_impl->multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
  }
  curl_multi_cleanup(_impl->multi);
}

size_t HttpClient::Transferring() const { return _impl->transfers.size(); }

void HttpClient::StartTransfer(HttpHandle op, HttpRequest request) {
  // The transfer takes its final place in the list before curl is given pointers to it, its error
  // buffer and its body.
  Impl::Transfer& t = _impl->transfers.emplace_back();
  t.op = op;
  t.request = std::move(request);
  t.maxBody = _limits.MaxBodyBytes;
  t.easy = curl_easy_init();
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.request.Url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(_limits.MaxRedirects));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, _limits.ConnectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, _limits.TotalTimeoutMs);
  // This refuses a body whose announced size is over the cap; Write catches one that gives no size
  // in advance.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(_limits.MaxBodyBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "slingshot/" SLINGSHOT_VERSION);
  if (t.request.Method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    // A PUT, for example, is sent the way a POST is, with only the verb replaced.
    if (t.request.Method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.Method.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // curl does not copy these bytes, so the request's Body must stay unchanged until the transfer
    // ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.Body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.request.Body.size()));
  }
  // curl adds "Expect: 100-continue" to larger posts, which costs a round trip for nothing.
  t.headers = curl_slist_append(t.headers, "Expect:");
  for (const auto& [name, value] : t.request.Headers)
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  curl_multi_add_handle(_impl->multi, e);
}

size_t HttpClient::FinishInFlight(double maxSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  Pump();
  while (InFlight() > 0 && std::chrono::steady_clock::now() < end) {
    if (Transferring() > 0) curl_multi_poll(_impl->multi, nullptr, 0, 10, nullptr);
    else _reader.Wait(10);
    Pump();
  }
  return InFlight();
}

void HttpClient::OnInput() { Pump(); }
void HttpClient::OnAfterUpdate() {
  // Requests started in this frame's updates go out now rather than a frame later.
  int running = 0;
  curl_multi_perform(_impl->multi, &running);
}

void HttpClient::Pump() {
  int running = 0;
  curl_multi_perform(_impl->multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Impl::Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    CURLcode code = msg->data.result;
    TransferEnd end;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &end.Status);
    end.OverCap = t->overCap || code == CURLE_FILESIZE_EXCEEDED;
    if (code != CURLE_OK) end.TransportError = t->error[0] ? t->error : curl_easy_strerror(code);
    end.Body = std::move(t->body);
    curl_multi_remove_handle(_impl->multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    HttpHandle op = std::move(t->op);
    HttpRequest request = std::move(t->request);
    _impl->transfers.remove_if([t](const Impl::Transfer& x) { return &x == t; });
    Complete(std::move(op), std::move(request), std::move(end));
  }
  _reader.Deliver();
}
