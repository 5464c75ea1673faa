#pragma once
// The host's plain log: info and error lines. By default lines go to stderr; a run can add a
// log file, and tests install a sink to look at what was written.
#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);
  // An info line about how the program was started (no services configured, say): sinks and
  // the trace see it every time, as they see any line, but stderr and the log file once a
  // process, so a tool that runs the game a hundred times in one process says it once.
  static void InfoOnce(std::string_view text);

  // Adds a sink; returns its id for RemoveSink. Sinks see every line after it is formatted.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Turns the stderr sink on or off (tests and tools that capture lines turn it off).
  static void SetStderr(bool on);
  // Appends lines to a file as well; an empty path closes it. Returns false if it can't open.
  static bool SetFile(const std::string& path);

  // The text with its control bytes written as escapes ("\\n", "\\x1b"), so that a text made of
  // outside input (a key name, a file name) stays one line wherever it is shown.
  static std::string Escaped(std::string_view text);
  // As Escaped, for text from a process or a file that may not be UTF-8 at all (another
  // program's output): bytes that are not part of a UTF-8 character and the C1 controls are
  // escapes too, and a result longer than `most` bytes (at least 3) is cut at a character's
  // end, with "..." to say so, to `most` bytes. Always valid UTF-8, one line, and the same
  // when made printable again.
  static std::string Printable(std::string_view text, size_t most);

  static const char* LevelName(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }
};
