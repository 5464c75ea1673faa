/*
 * Writes each message to standard error, to an optional file and to the registered sinks, all kept
 * in one shared state.
 */
#include "Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {
struct LogState {
  bool toStderr = true;
  std::FILE* file = nullptr;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& State() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static LogState state;
  return state;
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  const char* tag = level == LogLevel::Info ? "info" : "ERROR";
  // The view need not end in a zero byte, hence the explicit length.
  if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
  if (s.file) {
    std::fprintf(s.file, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    // Flushed per line, so the last messages survive a crash.
    std::fflush(s.file);
  }
  // Index loop: a sink may add or remove sinks while it runs.
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(level, text);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  // Ids only count up, so a removed sink's id is not handed out again.
  return s.nextId++;
}

void Log::RemoveSink(int id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetStderr(bool on) { State().toStderr = on; }

// The old file is closed first, so a failed open leaves no file.
bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}
