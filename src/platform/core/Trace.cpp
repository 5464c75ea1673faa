#include "platform/core/Trace.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Host.h"
#include "platform/core/Log.h"

namespace {
struct TraceState {
  std::FILE* file = nullptr;
  Trace::Sink sink;
  // 0 means no log sink is attached.
  int logSink = 0;
  bool inLog = false;
  std::string line;  // reused, so tracing does not allocate once warm
};

TraceState& State() {
  static TraceState state;
  return state;
}

void Attach() {
  TraceState& s = State();
  s.logSink = Log::AddSink([](LogLevel level, std::string_view text) {
    TraceState& st = State();
    // Writing the event may itself log, which would lead back here without end; such a line is
    // left out of the trace.
    if (st.inLog) return;
    st.inLog = true;
    Trace::Event("log", {{"level", Log::LevelName(level)}, {"text", text}});
    st.inLog = false;
  });
}
}  // namespace

bool Trace::OpenFile(const std::string& path) {
  Close();
  TraceState& s = State();
  s.file = std::fopen(path.c_str(), "wb");
  if (!s.file) {
    // Logged before Attach, so a failed open leaves no log sink behind.
    Log::Error("TRACE: [" + path + "] cannot write the trace file");
    return false;
  }
  Attach();
  return true;
}

void Trace::OpenSink(Sink sink) {
  Close();
  State().sink = std::move(sink);
  Attach();
}

void Trace::Close() {
  TraceState& s = State();
  // The log sink goes first, so no log line arrives while the outputs are being closed. A second
  // Close finds nothing to do.
  if (s.logSink) Log::RemoveSink(s.logSink);
  s.logSink = 0;
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.sink = nullptr;
}

void Trace::Flush() {
  if (std::FILE* f = State().file) std::fflush(f);
}

bool Trace::IsOpen() {
  const TraceState& s = State();
  return s.file || s.sink;
}

std::string Trace::Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string Trace::Number(double value) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(value)) return "null";
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", value);
  } else {
    std::snprintf(buf, sizeof buf, "%.6f", value);
    // Trailing zeros say nothing and make traces harder to read.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // 2.5 prints as "2.500000" and ends as "2.5". A whole number from 1e15 up also comes this way
    // and loses its bare point here.
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0000001 rounds to "-0.000000", which is stripped to "-0".
    return s == "-0" ? "0" : s;
  }
  return buf;
}

void Trace::Event(std::string_view type, std::initializer_list<Field> fields) {
  TraceState& s = State();
  if (!s.file && !s.sink) return;
  Host* host = Host::CurrentOrNull();
  std::string& line = s.line;
  line.clear();
  line += "{\"frame\":";
  // Without a host, as before one is created, frame and time are both 0.
  line += std::to_string(host ? host->GetClock().FrameCount() : 0);
  line += ",\"t\":";
  line += Number(host ? host->GetClock().Time() : 0.0);
  line += ",\"type\":";
  line += Quote(type);
  for (const Field& f : fields) {
    line += ',';
    line += Quote(f.key);
    line += ':';
    std::visit(
        [&line](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, int64_t>) line += std::to_string(v);
          else if constexpr (std::is_same_v<V, double>) line += Number(v);
          else if constexpr (std::is_same_v<V, bool>) line += v ? "true" : "false";
          else if constexpr (std::is_same_v<V, std::string_view>) line += Quote(v);
          else line += v.text;
        },
        f.value);
  }
  line += '}';
  // The sink gets the line without the newline, which is added only for the file.
  if (s.sink) s.sink(line);
  if (s.file) {
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), s.file);
    // Flushed at each event, so the file holds the events up to a crash of the program.
    std::fflush(s.file);
  }
}
