#include "platform/sdk/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace {
using nlohmann::json;

// An unset value is sent as null rather than left out. If a name occurs twice in the record, the
// later value wins.
json ToJson(const AttributeRecord& record) {
  json out = json::object();
  for (const auto& [key, value] : record)
    std::visit(
        [&out, &k = key](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) out[k] = nullptr;
          else out[k] = v;
        },
        value);
  return out;
}

// The answer as a JSON object, or an error text.
std::string ParseObject(const std::string& body, json& out) {
  if (std::string deep; !JsonDepthAllowed(body, deep)) return "the answer is " + deep;
  out = json::parse(body, nullptr, false);
  if (out.is_discarded()) return "the answer is not JSON";
  if (!out.is_object()) return "the answer is not a JSON object";
  return {};
}

std::string StringMember(const json& j, const char* key, std::string& out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::string("the answer has no text '") + key + "'";
  out = it->get<std::string>();
  return {};
}
}  // namespace

// ---- RuntimeConfig

std::string RuntimeConfig::FromAnswer(const std::string& answer, RuntimeConfig& out) {
  // Numbers are all stored as double: {"config": {"a": 3, "b": null}} gives a = 3.0 and no entry
  // for b, so a read of b returns the caller's fallback.
  json j;
  std::string error = ParseObject(answer, j);
  if (!error.empty()) return error;
  auto it = j.find("config");
  if (it == j.end() || !it->is_object()) return "the answer has no object 'config'";
  for (const auto& [key, value] : it->items()) {
    if (value.is_boolean()) out.Set(key, value.get<bool>());
    else if (value.is_number()) out.Set(key, value.get<double>());
    else if (value.is_string()) out.Set(key, value.get<std::string>());
    // Nulls, lists and objects have no typed read; they are left out.
  }
  return {};
}

// A stored value of another type counts as missing: the number 1 or the text "true" gives the
// fallback, with no conversion. The text and number reads do the same.
bool RuntimeConfig::GetBool(std::string_view key, bool fallback) const {
  auto it = _values.find(key);
  return it != _values.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second) : fallback;
}

std::string RuntimeConfig::GetString(std::string_view key, std::string fallback) const {
  auto it = _values.find(key);
  return it != _values.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                 : fallback;
}

double RuntimeConfig::GetFloat(std::string_view key, double fallback) const {
  auto it = _values.find(key);
  return it != _values.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : fallback;
}

int RuntimeConfig::GetInt(std::string_view key, int fallback) const {
  double d = GetFloat(key, fallback);
  // Casting a double outside the range of int is undefined, so such a value gives the fallback, as
  // does NaN, which fails both comparisons. A fraction is cut off: 3.9 reads as 3.
  return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int>(d) : fallback;
}

// ---- RemoteConfig

RemoteConfig::RemoteConfig(std::string endpoint) : _endpoint(std::move(endpoint)) {
  while (!_endpoint.empty() && _endpoint.back() == '/') _endpoint.pop_back();
}

RemoteConfig* RemoteConfig::Instance() { return Host::FindSystem<RemoteConfig>(); }

void RemoteConfig::Request(const std::string& path, std::string body, const char* step, AnswerRead read,
                           std::function<void(const std::string& error)> done) {
  std::string url = _endpoint + path;
  if (_endpoint.empty()) {
    done(std::string("REMOTE: [") + step + "] no services endpoint is configured");
    return;
  }
  HttpRequest request{.Method = "POST", .Url = url, .Body = std::move(body), .Headers = {{"Content-Type", "application/json"}}};
  if (!_token.empty()) request.Headers.emplace_back("Authorization", "Bearer " + _token);
  auto readError = std::make_shared<std::string>();
  request.ReadBody = [read = std::move(read), readError](const std::string& answer) { *readError = read(answer); };
  HttpClient::Send(std::move(request), [this, url, step, readError, done = std::move(done)](const HttpResponse& r) {
    if (r.Outcome == HttpOutcome::ConnectionError) _unreachable = true;
    const std::string& error = r.Succeeded() ? *readError : r.Error;
    done(error.empty() ? error : std::string("REMOTE: [") + step + " " + url + "] " + error);
  });
}

RemoteConfig::Task RemoteConfig::Post(const std::string& path, std::string body, const char* step, AnswerRead read,
                                      std::function<void()> accepted) {
  Task task{std::make_shared<Task::State>()};
  Request(path, std::move(body), step, std::move(read),
          [state = task.state, accepted = std::move(accepted)](const std::string& error) {
            if (error.empty()) accepted();
            state->error = error;
            state->done = true;
          });
  return task;
}

std::string RemoteConfig::ReadInitAnswer(const std::string& body, std::string& projectId) {
  json j;
  std::string error = ParseObject(body, j);
  // Each further check runs only while there is no error, so the first problem found is the one
  // reported.
  if (error.empty()) error = StringMember(j, "projectId", projectId);
  return error;
}

std::string RemoteConfig::ReadSignInAnswer(const std::string& body, std::string& playerId, std::string& token) {
  json j;
  std::string error = ParseObject(body, j);
  if (error.empty()) error = StringMember(j, "playerId", playerId);
  if (error.empty()) error = StringMember(j, "token", token);
  return error;
}

RemoteConfig::Task RemoteConfig::InitializeAsync(const InitializationOptions& options) {
  std::string environment = options.EnvironmentName;
  auto project = std::make_shared<std::string>();
  return Post(
      "/v1/init", json{{"environment", environment}}.dump(), "initialisation",
      [project](const std::string& body) { return ReadInitAnswer(body, *project); },
      [this, environment] {
        _initialized = true;
        _environment = environment;
      });
}

RemoteConfig::Task RemoteConfig::SignInAnonymouslyAsync() {
  if (!_initialized) {
    Task task{std::make_shared<Task::State>()};
    task.state->done = true;
    task.state->error = "REMOTE: [sign-in] the services are not initialised";
    return task;
  }
  struct SignIn {
    std::string player, token;
  };
  auto signIn = std::make_shared<SignIn>();
  return Post(
      "/v1/auth/anonymous", "{}", "sign-in",
      [signIn](const std::string& body) { return ReadSignInAnswer(body, signIn->player, signIn->token); },
      [this, signIn] {
        _playerId = signIn->player;
        _token = signIn->token;
      });
}

void RemoteConfig::FetchConfigs(const AttributeRecord& user, const AttributeRecord& app) {
  RemoteConfigStatus::Set(RemoteRequestStatus::Pending);
  if (_endpoint.empty()) {
    // Playing without services is a normal way to play, not an error.
    Log::InfoOnce("REMOTE: [fetch] no services endpoint is configured; remote settings keep their defaults");
    RemoteConfigStatus::Set(RemoteRequestStatus::Failed);
    return;
  }
  if (!IsSignedIn()) {
    Log::Error("REMOTE: [fetch " + _endpoint + "] not signed in: the services could not be initialised");
    RemoteConfigStatus::Set(RemoteRequestStatus::Failed);
    return;
  }
  json body{{"environment", _environment}, {"user", ToJson(user)}, {"app", ToJson(app)}};
  auto config = std::make_shared<RuntimeConfig>();
  auto read = [config](const std::string& answer) { return RuntimeConfig::FromAnswer(answer, *config); };
  Request("/v1/config", body.dump(), "fetch", read, [this, config](const std::string& error) {
    ConfigResponse response{error.empty() ? RemoteRequestStatus::Success : RemoteRequestStatus::Failed, error};
    if (error.empty()) _appConfig = std::move(*config);
    RemoteConfigStatus::Set(response.Status);
    if (!error.empty()) Log::Error(error);
    else FetchCompleted.Raise(response);
  });
}
