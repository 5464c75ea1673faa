#pragma once
// Usage events: a name and named values, appended as JSON Lines to a spool file in the data
// folder (an upload, when configured, reads the spool). Events are traced as well.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Host.h"

class Analytics : public HostSystem {
 public:
  using Value = std::variant<int, double, bool, std::string>;
  using Params = std::vector<std::pair<std::string, Value>>;

  // Appends to `spoolFile`; an empty name keeps events in the trace only.
  explicit Analytics(std::string spoolFile);
  ~Analytics() override;

  static Analytics* Instance();
  // Sends through the running host's service; without one the event is dropped.
  static void Send(std::string_view name, const Params& params);

  void Record(std::string_view name, const Params& params);
  uint64_t EventCount() const { return _count; }
  const std::string& SpoolFile() const { return _spoolFile; }

  // {"level":1} for the trace and the spool.
  static std::string ParamsJson(const Params& params);

 private:
  std::string _spoolFile;
  std::FILE* _spool = nullptr;
  bool _spoolFailed = false;
  uint64_t _count = 0;
};
