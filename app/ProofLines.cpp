#include "app/ProofLines.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/flow/Level.h"
#include "platform/core/Log.h"

namespace {
// The most of a worker's reason that is kept: a few paths and a why, not a dump.
constexpr size_t LongestReason = 400;
// The validator's difficulty is at most one more than the birds a level gives: a figure past
// that is no proof's, and one as long as 1e99 would not even fit its line written again.
constexpr double MostDifficulty = static_cast<double>(Level::MaxBirds) + 1;

template <class T>
bool Number(std::string_view text, T& out) {
  // The whole text must be the number: "12x" stops short of the end and fails, as does a value too
  // large for T.
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool Decimal(std::string_view text, double& out) {
  // from_chars for doubles is not in every library the game builds with.
  if (text.empty() || text.size() > 32) return false;
  // strtod needs a terminating null, which a string_view into a longer buffer does not have.
  const std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan", so the finite check turns them away.
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// The next word of `text`, taken off its front.
std::string_view Word(std::string_view& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const size_t end = text.find(' ');
  const std::string_view word = text.substr(0, end);
  // The space after the word stays for the next call to skip: "given=3 two=5" gives "given=3" and
  // leaves " two=5".
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return word;
}
}  // namespace

std::string ProofLines::Progress(int attempts, int estimate) {
  return "PROGRESS " + std::to_string(attempts) + " " + std::to_string(estimate) + "\n";
}

// The keys and their order must match the table in Parse, which refuses any other arrangement.
std::string ProofLines::Result(const LevelProver::Result& r) {
  char line[192];
  std::snprintf(line, sizeof line, "RESULT won=%d given=%d needed=%d difficulty=%.3f two=%d three=%d attempts=%d\n",
                r.Won ? 1 : 0, r.BirdsGiven, r.BirdsNeeded, r.Difficulty, r.TwoStarScore, r.ThreeStarScore, r.Attempts);
  return line;
}

std::string ProofLines::Error(std::string_view reason) {
  std::string line = "ERROR ";
  // A line break inside the reason would end the message early, and the reader would take the
  // remainder for a separate line.
  for (char c : reason) line += c == '\n' || c == '\r' ? ' ' : c;
  return line + "\n";
}

ProofLines::Line ProofLines::Parse(std::string_view text) {
  Line line;
  std::string_view rest = text;
  const std::string_view kind = Word(rest);
  if (kind == "PROGRESS") {
    int attempts = 0, estimate = 0;
    if (!Number(Word(rest), attempts) || !Number(Word(rest), estimate) || !Word(rest).empty()) return line;
    if (attempts < 0 || estimate < 0) return line;
    line.Type = Line::Kind::Progress;
    line.Attempts = attempts;
    line.Estimate = estimate;
    return line;
  }
  if (kind == "ERROR") {
    const size_t start = rest.find_first_not_of(' ');
    // The reason may quote the level file's bytes: it goes on in the log and the trace as text.
    line.Outcome.Error =
        start == std::string_view::npos ? "the proof failed" : Log::Printable(rest.substr(start), LongestReason);
    line.Type = Line::Kind::Error;
    return line;
  }
  if (kind != "RESULT") return line;
  // Every field once, in this order: a line that lost or doubled one is not trusted.
  LevelProver::Result& r = line.Outcome;
  int won = 0;
  const struct {
    const char* key;
    int* whole;
    double* decimal;
  } fields[] = {{"won", &won, nullptr},          {"given", &r.BirdsGiven, nullptr},  {"needed", &r.BirdsNeeded, nullptr},
                {"difficulty", nullptr, &r.Difficulty}, {"two", &r.TwoStarScore, nullptr}, {"three", &r.ThreeStarScore, nullptr},
                {"attempts", &r.Attempts, nullptr}};
  for (const auto& f : fields) {
    const std::string_view word = Word(rest);
    const size_t eq = word.find('=');
    if (eq == std::string_view::npos || word.substr(0, eq) != f.key) return line;
    const std::string_view value = word.substr(eq + 1);
    if (f.whole ? !Number(value, *f.whole) || *f.whole < 0
                : !Decimal(value, *f.decimal) || !(*f.decimal >= 0 && *f.decimal <= MostDifficulty))
      return line;
  }
  if (!Word(rest).empty() || won > 1) return line;
  r.Won = won == 1;
  line.Type = Line::Kind::Result;
  return line;
}
