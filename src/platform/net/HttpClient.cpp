#include "HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <list>

#include "ImageDecoder.h"
#include "Log.h"
#include "Trace.h"

namespace {
bool AllowedScheme(const std::string& url) {
  auto starts = [&url](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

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
  static GlobalCurl global;
  _impl->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : _impl->transfers) {
    curl_multi_remove_handle(_impl->multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
  }
  curl_multi_cleanup(_impl->multi);
}

HttpClient* HttpClient::Instance() {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetSystem<HttpClient>() : nullptr;
}

size_t HttpClient::InFlight() const { return _impl->transfers.size(); }

HttpHandle HttpClient::Send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
  if (HttpClient* client = Instance()) return client->Start(std::move(request), std::move(done));
  auto op = std::make_shared<HttpOperation>();
  op->_callback = std::move(done);
  HttpResponse failed;
  failed.Outcome = HttpOutcome::ConnectionError;
  failed.Error = "no HTTP client in this host";
  Finish(op, request, std::move(failed));
  return op;
}

void HttpClient::Finish(const HttpHandle& op, const HttpRequest& request, HttpResponse response) {
  if (response.Succeeded() || response.Outcome == HttpOutcome::ProtocolError)
    Trace::Event("http", {{"method", request.Method}, {"url", request.Url}, {"status", int64_t(response.Status)}});
  else
    Trace::Event("http", {{"method", request.Method}, {"url", request.Url}, {"error", response.Error}});
  op->_response = std::move(response);
  if (auto callback = std::move(op->_callback)) callback(op->_response);
}

HttpHandle HttpClient::Start(HttpRequest request, std::function<void(const HttpResponse&)> done) {
  auto op = std::make_shared<HttpOperation>();
  op->_callback = std::move(done);
  if (!AllowedScheme(request.Url)) {
    HttpResponse refused;
    refused.Outcome = HttpOutcome::ConnectionError;
    refused.Error = request.Url.empty() ? "no URL given" : "only http and https URLs are fetched: " + request.Url;
    Finish(op, request, std::move(refused));
    return op;
  }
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
    if (t.request.Method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.request.Method.c_str());
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.Body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.request.Body.size()));
  }
  // curl adds "Expect: 100-continue" to larger posts, which costs a round trip for nothing.
  t.headers = curl_slist_append(t.headers, "Expect:");
  for (const auto& [name, value] : t.request.Headers)
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  curl_multi_add_handle(_impl->multi, e);
  return op;
}

size_t HttpClient::FinishInFlight(double maxSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  Pump();
  while (InFlight() > 0 && std::chrono::steady_clock::now() < end) {
    curl_multi_poll(_impl->multi, nullptr, 0, 10, nullptr);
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
    HttpResponse r;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.Status);
    if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
      r.Outcome = HttpOutcome::ConnectionError;
      r.Error = "answer body over the limit of " + std::to_string(_limits.MaxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
      r.Outcome = HttpOutcome::ConnectionError;
      r.Error = t->error[0] ? t->error : curl_easy_strerror(code);
    } else if (r.Status >= 400) {
      r.Outcome = HttpOutcome::ProtocolError;
      r.Error = "HTTP status " + std::to_string(r.Status);
      r.Body = std::move(t->body);
    } else if (t->request.DownloadTexture) {
      TexturePixels pixels;
      std::string error;
      if (ImageDecoder::Decode(t->body, _limits.MaxImageSide, pixels, error)) {
        r.Outcome = HttpOutcome::Success;
        r.Texture = TextureRegistry::Add("download", std::move(pixels));
      } else {
        // The server answered, but with nothing we can show: that is a failed download.
        r.Outcome = HttpOutcome::ConnectionError;
        r.Error = error;
      }
    } else {
      r.Outcome = HttpOutcome::Success;
      r.Body = std::move(t->body);
    }
    curl_multi_remove_handle(_impl->multi, t->easy);
    curl_easy_cleanup(t->easy);
    curl_slist_free_all(t->headers);
    HttpHandle op = std::move(t->op);
    HttpRequest request = std::move(t->request);
    _impl->transfers.remove_if([t](const Impl::Transfer& x) { return &x == t; });
    Finish(op, request, std::move(r));
  }
}
