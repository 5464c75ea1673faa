#include "platform/storage/PgText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {
constexpr std::string_view Hidden = "***";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const int hi = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
    if (lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Where the URI's passwords are: [begin, end) ranges of its text.
std::vector<std::pair<size_t, size_t>> PasswordSpans(std::string_view uri) {
  std::vector<std::pair<size_t, size_t>> spans;
  const size_t scheme = uri.find("://");
  if (scheme == std::string_view::npos) return spans;
  const size_t start = scheme + 3;
  // The user part ends at the last '@' before the path or the query: libpq reads it so.
  const size_t hostEnd = std::min(uri.find('/', start), uri.find('?', start));
  const size_t at = uri.substr(0, hostEnd).rfind('@');
  if (at != std::string_view::npos && at >= start) {
    const size_t colon = uri.find(':', start);
    if (colon < at) spans.emplace_back(colon + 1, at);
  }
  const size_t query = uri.find('?', start);
  for (size_t i = query; i != std::string_view::npos && i < uri.size();) {
    const size_t from = i + 1;
    const size_t amp = uri.find('&', from);
    const size_t end = amp == std::string_view::npos ? uri.size() : amp;
    const std::string_view pair = uri.substr(from, end - from);
    if (pair.starts_with("password=")) spans.emplace_back(from + 9, end);
    i = amp;
  }
  return spans;
}
}  // namespace

bool PgText::IsUri(std::string_view db) { return db.starts_with("postgresql://") || db.starts_with("postgres://"); }

std::vector<std::string> PgText::Secrets(std::string_view uri) {
  std::vector<std::string> secrets;
  auto add = [&](std::string s) {
    if (!s.empty() && std::find(secrets.begin(), secrets.end(), s) == secrets.end()) secrets.push_back(std::move(s));
  };
  for (const auto& [begin, end] : PasswordSpans(uri)) {
    const std::string_view raw = uri.substr(begin, end - begin);
    add(std::string(raw));
    add(PercentDecoded(raw));
  }
  // Longest first, so that a secret inside another is not left half shown.
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return secrets;
}

std::string PgText::Redacted(std::string_view uri) {
  std::string out;
  size_t at = 0;
  for (const auto& [begin, end] : PasswordSpans(uri)) {
    out.append(uri.substr(at, begin - at));
    out.append(Hidden);
    at = end;
  }
  out.append(uri.substr(at));
  return out;
}

std::string PgText::Scrubbed(std::string_view message, const std::vector<std::string>& secrets, size_t longest) {
  // libpq ends its messages with a line break and may add lines of detail: one line for a log,
  // made before the secrets go, so that joining lines cannot make one of them whole again.
  auto oneLine = [](std::string_view text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
      const bool breaks = text[i] == '\n' || text[i] == '\r' || text[i] == '\t';
      if (!breaks) line += text[i];
      else if (line.empty() || line.back() != ' ' || (i > 0 && text[i - 1] == ' ')) line += ' ';
    }
    return line;
  };
  std::string out = oneLine(message);
  for (const std::string& secret : secrets) {
    const std::string s = oneLine(secret);
    for (size_t i = out.find(s); i != std::string::npos; i = out.find(s, i + Hidden.size())) out.replace(i, s.size(), Hidden);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.size() > longest) out = out.substr(0, longest) + "...";
  return out;
}

SqlValue PgText::Value(uint32_t typeOid, std::string_view text) {
  // The type numbers are PostgreSQL's fixed catalogue ids (pg_type.dat).
  switch (typeOid) {
    case 16: return int64_t{text == "t"};  // bool
    case 20:  // int8
    case 21:  // int2
    case 23:  // int4
    case 26: {  // oid
      int64_t n = 0;
      std::from_chars(text.data(), text.data() + text.size(), n);
      return n;
    }
    case 700:  // float4
    case 701:  // float8
    case 1700:  // numeric
      return std::strtod(std::string(text).c_str(), nullptr);
    default: return std::string(text);
  }
}
