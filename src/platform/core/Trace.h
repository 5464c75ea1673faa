#pragma once
// The trace: one JSON object a line for each thing a run did that a test or a developer may
// want to follow ({"frame":N,"t":GAME_TIME,"type":T,...}). Keys come in the order they are
// given, numbers in a fixed format, so equal runs give equal bytes. Writing is a no-op while
// no trace is open.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class Trace {
 public:
  // A value of an event field. `Json` is text that is already JSON (an object of params).
  struct Json {
    std::string_view text;
  };
  using Value = std::variant<int64_t, double, bool, std::string_view, Json>;
  struct Field {
    std::string_view key;
    Value value;
    Field(std::string_view k, int v) : key(k), value(static_cast<int64_t>(v)) {}
    Field(std::string_view k, int64_t v) : key(k), value(v) {}
    Field(std::string_view k, uint64_t v) : key(k), value(static_cast<int64_t>(v)) {}
    Field(std::string_view k, double v) : key(k), value(v) {}
    Field(std::string_view k, float v) : key(k), value(static_cast<double>(v)) {}
    Field(std::string_view k, bool v) : key(k), value(v) {}
    Field(std::string_view k, std::string_view v) : key(k), value(v) {}
    Field(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
    Field(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
    Field(std::string_view k, Json v) : key(k), value(v) {}
  };
  using Sink = std::function<void(std::string_view line)>;

  // Writes the trace to a file (replacing it). Log lines are traced too while it is open.
  static bool OpenFile(const std::string& path);
  // Sends each line to `sink` instead (tests).
  static void OpenSink(Sink sink);
  static void Close();
  // Hands buffered lines of the trace file to the system, so that another process can
  // follow a live run (the window loop does so once a frame).
  static void Flush();
  static bool IsOpen();

  static void Event(std::string_view type, std::initializer_list<Field> fields);

  // JSON string literal for `text`, quotes included.
  static std::string Quote(std::string_view text);
  // Numbers as the trace writes them: integers plainly, others with up to 6 decimals.
  static std::string Number(double value);
};
