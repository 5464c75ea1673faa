#include "platform/core/Log.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
struct LogState {
  bool toStderr = true;
  std::FILE* file = nullptr;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
  std::set<std::string, std::less<>> printedOnce;
};

LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

namespace {
// Outside input (a file name, an answer from a server) reaches log lines; a newline or other
// control byte in it would start a forged line, or a NUL cut the line short. They are written
// as escapes, so one call is always one line.
bool NeedsEscapes(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}
}  // namespace

std::string Log::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {
void WriteLine(LogLevel level, std::string_view text, bool print) {
  std::string escaped;
  if (NeedsEscapes(text)) {
    escaped = Log::Escaped(text);
    text = escaped;
  }
  LogState& s = State();
  const char* tag = level == LogLevel::Info ? "info" : "ERROR";
  if (s.toStderr && print) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file && print) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  // Index loop: a sink may add or remove sinks while it runs.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(level, text);
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) { WriteLine(level, text, true); }

void Log::InfoOnce(std::string_view text) {
  const bool first = State().printedOnce.emplace(text).second;
  WriteLine(LogLevel::Info, text, first);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetStderr(bool on) { State().toStderr = on; }

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}
