#pragma once
// The remote configuration service, over our own small HTTP protocol (docs/services.md):
// services initialisation for an environment, anonymous sign-in, a fetch that sends the
// user's and the application's attribute records, a notification when a configuration has
// arrived, typed reads with defaults, and the status of the latest request.
//
// Everything completes on the main thread: initialisation and sign-in are awaited by a
// routine (a failure is raised there as a ServicesError), the fetch notifies its subscribers.
// Each answer is parsed before that, away from the frame, so a large one costs no frame.
#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Host.h"
#include "platform/core/RemoteConfigStatus.h"
#include "platform/core/Routine.h"

class ServicesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value of an attribute record or of a configuration; monostate is null (unset).
using RemoteValue = std::variant<std::monostate, bool, double, std::string>;
// A record as it travels: its members by name, in the record's order.
using AttributeRecord = std::vector<std::pair<std::string, RemoteValue>>;

// A configuration as the service handed it out.
class RuntimeConfig {
 public:
  bool GetBool(std::string_view key, bool fallback = false) const;
  std::string GetString(std::string_view key, std::string fallback = {}) const;
  double GetFloat(std::string_view key, double fallback = 0) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  bool HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }
  size_t Count() const { return _values.size(); }
  void Set(std::string key, RemoteValue value) { _values[std::move(key)] = std::move(value); }
  // Fills `out` from a fetch answer ({"config": {...}}); an error text when it is not one.
  static std::string FromAnswer(const std::string& answer, RuntimeConfig& out);

 private:
  std::map<std::string, RemoteValue, std::less<>> _values;
};

struct ConfigResponse {
  RemoteRequestStatus Status = RemoteRequestStatus::None;
  std::string Error;
};

struct InitializationOptions {
  std::string EnvironmentName;
  InitializationOptions& SetEnvironmentName(std::string name) {
    EnvironmentName = std::move(name);
    return *this;
  }
};

class RemoteConfig : public HostSystem {
 public:
  // `endpoint` is the service's base URL ("http://127.0.0.1:8790/remote"); empty: offline.
  explicit RemoteConfig(std::string endpoint);

  static RemoteConfig* Instance();

  // What a routine awaits; `co_await` raises ServicesError when the step failed.
  struct Task {
    struct State {
      bool done = false;
      std::string error;
    };
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) const {
      routine_detail::WaitUntil(h, [s = state] { return s->done; });
    }
    void await_resume() const {
      if (!state->error.empty()) throw ServicesError(state->error);
    }
  };

  Task InitializeAsync(const InitializationOptions& options);
  // The initialisation's and the sign-in's answers: empty, or what is wrong with them.
  static std::string ReadInitAnswer(const std::string& body, std::string& projectId);
  static std::string ReadSignInAnswer(const std::string& body, std::string& playerId, std::string& token);
  bool IsSignedIn() const { return !_token.empty(); }
  Task SignInAnonymouslyAsync();
  const std::string& PlayerId() const { return _playerId; }

  // True while an endpoint is configured and no request to it has failed to connect. It
  // answers at once, from what is known, and never probes.
  bool InternetReachable() const { return !_endpoint.empty() && !_unreachable; }

  // Starts a fetch. A delivered configuration becomes AppConfig() and FetchCompleted is raised;
  // a failed fetch is logged and leaves AppConfig() as it was.
  void FetchConfigs(const AttributeRecord& user, const AttributeRecord& app);
  Event<const ConfigResponse&> FetchCompleted;
  const RuntimeConfig& AppConfig() const { return _appConfig; }
  RemoteRequestStatus LatestStatus() const { return RemoteConfigStatus::Latest(); }
  const std::string& Endpoint() const { return _endpoint; }

 private:
  // `read` takes the answer apart away from the frame (HttpRequest::ReadBody): it keeps what
  // it reads in state of its own and returns what is wrong with the answer. `done` follows on
  // the main thread with the step's error, empty when the answer came and read well.
  using AnswerRead = std::function<std::string(const std::string& answer)>;
  void Request(const std::string& path, std::string body, const char* step, AnswerRead read,
               std::function<void(const std::string& error)> done);
  // A step a routine awaits; `accepted` runs on the main thread when its answer read well.
  Task Post(const std::string& path, std::string body, const char* step, AnswerRead read,
            std::function<void()> accepted);

  std::string _endpoint;
  std::string _environment;
  std::string _token;
  std::string _playerId;
  bool _initialized = false;
  bool _unreachable = false;
  RuntimeConfig _appConfig;
};
