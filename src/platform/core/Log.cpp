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

// The length of the UTF-8 character at the front of `text` (2 to 4 bytes), or 0 when its
// bytes are not one: a stray continuation, an overlong form, a surrogate or past U+10FFFF.
size_t Utf8Length(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  size_t n = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) n = 2;
  else if (lead >= 0xe0 && lead <= 0xef) n = 3, low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
  else if (lead >= 0xf0 && lead <= 0xf4) n = 4, low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
  if (n == 0 || text.size() < n || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < n; ++i)
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  return n;
}

void HexEscape(std::string& out, unsigned char c) {
  static const char hex[] = "0123456789abcdef";
  out += "\\x";
  out += hex[c >> 4];
  out += hex[c & 15];
}
}  // namespace

std::string Log::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7f) HexEscape(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

std::string Log::Printable(std::string_view text, size_t most) {
  std::string out, piece;
  size_t keep = 0;  // what of `out` leaves room for the "..." of a cut
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : Utf8Length(text.substr(i));
    piece.clear();
    if (n == 1) {
      piece = Escaped(text.substr(i, 1));
    } else if (n == 2 && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      HexEscape(piece, c);  // U+0080 to U+009F: controls a terminal acts on
      HexEscape(piece, static_cast<unsigned char>(text[i + 1]));
    } else if (n > 1) {
      piece = text.substr(i, n);
    } else {
      HexEscape(piece, c);
    }
    if (out.size() + piece.size() > most) {
      out.resize(keep);
      return out + "...";
    }
    out += piece;
    if (out.size() + 3 <= most) keep = out.size();
    i += n == 0 ? 1 : n;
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
