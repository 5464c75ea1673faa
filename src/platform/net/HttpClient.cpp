#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/net/ImageDecoder.h"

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
}  // namespace

HttpClient* HttpClient::Instance() { return Host::FindSystem<HttpClient>(); }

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
  // The response is stored before the callback runs, so Done() is already true inside it. The
  // callback is moved out first, which frees its captures once it returns.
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
  StartTransfer(op, std::move(request));
  return op;
}

size_t HttpClient::InFlight() const { return Transferring() + _reader.Waiting(); }

void HttpClient::Complete(HttpHandle op, HttpRequest request, TransferEnd end) {
  auto response = std::make_shared<HttpResponse>(Answer(request, std::move(end)));
  std::function<void()> read;
  if (response->Succeeded() && request.ReadBody)
    read = [response, reader = std::move(request.ReadBody)] { reader(response->Body); };
  // A small answer is read now, unless one ahead of it is still being read: it waits its turn.
  if (_reader.Waiting() == 0 && (!read || response->Body.size() <= _limits.ReadInFrameBytes)) {
    if (read) read();
    Finish(op, request, std::move(*response));
    return;
  }
  _reader.Add(std::move(read), [op = std::move(op), request = std::move(request), response] {
    Finish(op, request, std::move(*response));
  });
}

HttpResponse HttpClient::Answer(const HttpRequest& request, TransferEnd end) const {
  HttpResponse r;
  r.Status = end.Status;
  // The cap is tested first because stopping an oversized body also leaves a transport error,
  // which would hide the real reason.
  if (end.OverCap) {
    r.Outcome = HttpOutcome::ConnectionError;
    r.Error = "answer body over the limit of " + std::to_string(_limits.MaxBodyBytes) + " bytes";
  } else if (!end.TransportError.empty()) {
    r.Outcome = HttpOutcome::ConnectionError;
    r.Error = end.TransportError;
  } else if (r.Status >= 400) {
    // An error status keeps its body, so a caller can read what the server said with a 404, even
    // for a texture request.
    r.Outcome = HttpOutcome::ProtocolError;
    r.Error = "HTTP status " + std::to_string(r.Status);
    r.Body = std::move(end.Body);
  } else if (request.DownloadTexture) {
    TexturePixels pixels;
    std::string error;
    if (ImageDecoder::Decode(end.Body, _limits.MaxImageSide, pixels, error)) {
      r.Outcome = HttpOutcome::Success;
      r.Texture = TextureRegistry::Add("download", std::move(pixels));
    } else {
      // The server answered, but with nothing we can show: that is a failed download.
      r.Outcome = HttpOutcome::ConnectionError;
      r.Error = error;
    }
  } else {
    r.Outcome = HttpOutcome::Success;
    r.Body = std::move(end.Body);
  }
  return r;
}
