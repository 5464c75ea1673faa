#include "server/PlayerName.h"

namespace {
// Decodes one UTF-8 letter at `i`; false for a malformed, overlong or surrogate encoding.
bool Next(std::string_view s, size_t& i, char32_t& c) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return false;
  c = n == 1 ? lead : lead & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return false;
    c = (c << 6) | (b(i + k) & 0x3f);
  }
  static const char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < Least[n] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return false;
  i += n;
  return true;
}

// Marks that reorder or hide the text around them: the bidirectional embeddings, overrides,
// isolates and marks, and the invisible letters that make two names look alike.
bool Hidden(char32_t c) {
  return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c ||
         (c >= 0x200b && c <= 0x200d) || c == 0x2060 || c == 0xfeff;
}
}  // namespace

std::string PlayerName::Check(std::string_view name) {
  if (name.empty()) return "a name needs at least one letter";
  if (name.size() > MaxBytes) return "a name has at most " + std::to_string(MaxBytes) + " bytes";
  size_t letters = 0;
  for (size_t i = 0; i < name.size();) {
    char32_t c = 0;
    if (!Next(name, i, c)) return "a name must be UTF-8 text";
    if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) return "a name may not hold control characters";
    if (Hidden(c)) return "a name may not hold bidirectional or invisible formatting characters";
    ++letters;
  }
  if (letters > MaxLetters) return "a name has at most " + std::to_string(MaxLetters) + " letters";
  if (name.front() == ' ' || name.back() == ' ') return "a name may not begin or end with a space";
  return {};
}
