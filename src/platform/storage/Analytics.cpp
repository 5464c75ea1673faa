#include "platform/storage/Analytics.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"

Analytics::Analytics(std::string spoolFile) : _spoolFile(std::move(spoolFile)) {}

Analytics::~Analytics() {
  if (_spool) std::fclose(_spool);
}

Analytics* Analytics::Instance() { return Host::FindSystem<Analytics>(); }

void Analytics::Send(std::string_view name, const Params& params) {
  if (Analytics* a = Instance()) a->Record(name, params);
}

std::string Analytics::ParamsJson(const Params& params) {
  std::string out = "{";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i) out += ',';
    out += Trace::Quote(params[i].first);
    out += ':';
    std::visit(
        [&out](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          // The tests are on exact types because a bool would also convert to an int: true has to
          // come out as true, not 1.
          if constexpr (std::is_same_v<V, int>) out += std::to_string(v);
          else if constexpr (std::is_same_v<V, double>) out += Trace::Number(v);
          else if constexpr (std::is_same_v<V, bool>) out += v ? "true" : "false";
          else out += Trace::Quote(v);
        },
        params[i].second);
  }
  return out + "}";
}

void Analytics::Record(std::string_view name, const Params& params) {
  ++_count;
  std::string json = ParamsJson(params);
  Trace::Event("analytics", {{"name", name}, {"params", Trace::Json{json}}});
  if (_spoolFile.empty() || _spoolFailed) return;
  if (!_spool) {
    _spool = std::fopen(_spoolFile.c_str(), "ab");
    if (!_spool) {
      _spoolFailed = true;
      Log::Error("ANALYTICS: [" + _spoolFile + "] cannot write the event spool; events are not kept");
      return;
    }
  }
  std::string line = "{\"name\":" + Trace::Quote(name) + ",\"params\":" + json + "}\n";
  // Flushing after each line hands it to the system at once, so a crash of the process loses no
  // event already recorded.
  if (std::fwrite(line.data(), 1, line.size(), _spool) != line.size() || std::fflush(_spool) != 0) {
    _spoolFailed = true;
    Log::Error("ANALYTICS: [" + _spoolFile + "] cannot write the event spool; events are not kept");
  }
}
