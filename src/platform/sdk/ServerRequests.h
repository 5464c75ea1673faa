#pragma once
// What the score server's clients (ScoreServer, CommunityLevels) share to build their requests
// and to read their answers away from the frame.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpClient.h"

using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

inline HttpRequest ServerRequest(std::string method, std::string url, std::string body = {}, RequestHeaders headers = {}) {
  HttpRequest r;
  r.Method = std::move(method);
  r.Url = std::move(url);
  r.Body = std::move(body);
  r.Headers = std::move(headers);
  return r;
}

// An answer read on the client's reading thread: what the completion takes on the main thread.
template <class T>
struct ParsedAnswer {
  T value{};
  bool ok = false;
  std::string why;
};
// Has `request` read its answer with `read(body, value, why)` into the result.
template <class T, class Reader>
std::shared_ptr<ParsedAnswer<T>> ReadAnswerInto(HttpRequest& request, Reader read) {
  auto out = std::make_shared<ParsedAnswer<T>>();
  request.ReadBody = [out, read](const std::string& body) { out->ok = read(body, out->value, out->why); };
  return out;
}
