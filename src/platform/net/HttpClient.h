#pragma once
// HTTP requests that never block the frame: the transport (libcurl's multi interface, or in a
// browser its fetch) is driven once a frame and every completion is delivered on the main
// thread at the start of a frame, to a callback or to a routine that awaits the request:
//
//   HttpRequest request{.Method = "POST", .Url = url, .Body = json};
//   HttpResponse answer = co_await HttpClient::Fetch(std::move(request));
//   if (!answer.Succeeded()) Log::Error("BANNER: [" + url + "] " + answer.Error);
//
// Outside input is bounded: only http and https (also after redirects, which are limited),
// connect and total timeouts, a cap on the body and, for images, on their size in pixels.
//
// A request that parses its answer gives ReadBody: it runs away from the frame, on the
// client's reading thread, before the completion is delivered (see AnswerReader).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Routine.h"
#include "platform/net/AnswerReader.h"
#include "platform/net/TextureRegistry.h"

enum class HttpOutcome {
  Pending,
  Success,
  ConnectionError,  // the server was not reached, or the answer was refused (bad scheme, cap)
  ProtocolError,    // the server answered with an HTTP error status (400 and above)
};

struct HttpRequest {
  std::string Method = "GET";
  std::string Url;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  // Decode the answer into a texture of the registry.
  bool DownloadTexture = false;
  // Reads the body of a successful answer before it is delivered: on the reading thread for
  // any answer worth the hand-over, so it touches only what it captured (a parsed result
  // that the completion takes on the main thread); it never logs. A failed answer is not read.
  std::function<void(const std::string& body)> ReadBody = nullptr;
};

struct HttpResponse {
  HttpOutcome Outcome = HttpOutcome::Pending;
  long Status = 0;      // the HTTP status, 0 when none came
  std::string Error;    // why it failed, empty on success
  std::string Body;     // the answer's body as text (empty for texture downloads)
  Texture2D Texture;    // the decoded picture of a texture download
  bool Succeeded() const { return Outcome == HttpOutcome::Success; }
};

struct HttpLimits {
  long ConnectTimeoutMs = 5000;
  long TotalTimeoutMs = 15000;
  int MaxRedirects = 3;
  size_t MaxBodyBytes = 1u << 20;  // 1 MiB: our answers are a few hundred bytes, icons a few KiB
  int MaxImageSide = 1024;         // pixels; an icon is drawn at 256 at the most
  // Bodies up to this are read in the frame they come in, not a frame late: our answers are a
  // few hundred bytes, and parsing 4 KiB of JSON takes a fifth of a millisecond at the most
  // (bench/README.md, bench_service_answers).
  size_t ReadInFrameBytes = 4u << 10;
};

// One request in flight, shared by the client and whoever waits for it.
class HttpOperation {
 public:
  bool Done() const { return _response.Outcome != HttpOutcome::Pending; }
  const HttpResponse& Response() const { return _response; }

 private:
  friend class HttpClient;
  HttpResponse _response;
  std::function<void(const HttpResponse&)> _callback;
};
using HttpHandle = std::shared_ptr<HttpOperation>;

class HttpClient : public HostSystem {
 public:
  explicit HttpClient(HttpLimits limits = {});
  ~HttpClient() override;

  // The running host's client, or null.
  static HttpClient* Instance();

  // Starts the request; `done` runs on the main thread when it ends. Without a client in the
  // host the request ends at once as a connection error.
  static HttpHandle Send(HttpRequest request, std::function<void(const HttpResponse&)> done = {});

  // co_await Fetch(request) resumes the routine on the frame the answer is in.
  struct Awaiter {
    HttpHandle operation;
    bool await_ready() const noexcept { return operation->Done(); }
    void await_suspend(std::coroutine_handle<> h) const {
      routine_detail::WaitUntil(h, [op = operation] { return op->Done(); });
    }
    HttpResponse await_resume() const { return operation->Response(); }
  };
  static Awaiter Fetch(HttpRequest request) { return Awaiter{Send(std::move(request))}; }

  const HttpLimits& Limits() const { return _limits; }
  // Requests not yet delivered: under way, or with their answers being read.
  size_t InFlight() const;

  // Waits for the transfers in flight to end and their answers to be read, up to
  // `maxSeconds`, delivering each as it ends; returns how many are left. For the end of a
  // scripted run, so that its log and trace say how its requests ended however fast its
  // frames ran.
  size_t FinishInFlight(double maxSeconds);

  // Moves the transfers on and delivers what ended; never waits for the network.
  void OnInput() override;
  void OnAfterUpdate() override;

 private:
  struct Impl;
  // How a transfer ended, as the transport saw it.
  struct TransferEnd {
    long Status = 0;
    std::string Body;
    std::string TransportError;  // the server was not reached or the transfer broke off
    bool OverCap = false;        // the body went over MaxBodyBytes
  };
  HttpHandle Start(HttpRequest request, std::function<void(const HttpResponse&)> done);
  // Hands an accepted request to the transport (HttpClientCurl.cpp or HttpClientFetch.cpp).
  void StartTransfer(HttpHandle op, HttpRequest request);
  // The response a transfer's end gives, the same whichever transport carried it.
  HttpResponse Answer(const HttpRequest& request, TransferEnd end) const;
  // Reads the answer (at once or on the reading thread) and delivers it.
  void Complete(HttpHandle op, HttpRequest request, TransferEnd end);
  static void Finish(const HttpHandle& op, const HttpRequest& request, HttpResponse response);
  // The transport's transfers not yet ended.
  size_t Transferring() const;
  void Pump();

  HttpLimits _limits;
  std::unique_ptr<Impl> _impl;
  // Its reads hold only what they captured: when the client goes, the read under way ends and
  // the answers not yet delivered are dropped, as the transfers in flight are.
  AnswerReader _reader;
};
