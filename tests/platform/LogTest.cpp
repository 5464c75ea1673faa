// The log: one call is one line, whatever the text holds; outside input with a newline or a
// control byte cannot forge a line of its own or cut one short; a line said once a process is
// printed once, however many runs of the game the process makes, and seen by each.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "tests/common/TestHost.h"

namespace {
TEST(LogTest, ControlBytesAreWrittenAsEscapesSoACallStaysOneLine) {
  struct Case {
    const char* name;
    std::string text, written;
  } cases[] = {
      {"plain", "SCENE: [a.json] fine", "SCENE: [a.json] fine"},
      {"forged line", "BANNER: [x] bad name 'a\n[ERROR] all is lost'", "BANNER: [x] bad name 'a\\n[ERROR] all is lost'"},
      {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
      {"nul and escape", std::string("a\0b\x1b[2Jc", 8), "a\\x00b\\x1b[2Jc"},
      {"utf-8 kept", "caption \xc3\xa9t\xc3\xa9", "caption \xc3\xa9t\xc3\xa9"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Log::Error(c.text);
    ASSERT_EQ(log.errors.size(), 1u) << c.name;
    EXPECT_EQ(log.errors[0], c.written) << c.name;
  }
}

TEST(LogTest, ALineSaidOnceIsPrintedOnceAndSeenEveryTime) {
  // A text of its own each time the test runs (--gtest_repeat): the process remembers it.
  static int repeat = 0;
  const std::string once = "REMOTE: [test] a line said once a process, " + std::to_string(++repeat);
  int seen = 0;
  const int sink = Log::AddSink([&](LogLevel level, std::string_view text) { seen += level == LogLevel::Info && text == once; });
  testing::internal::CaptureStderr();
  for (int run = 0; run < 3; ++run) {
    Log::InfoOnce(once);
    Log::InfoOnce(once + " (another)");
    Log::Info("every time");
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  Log::RemoveSink(sink);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(printed, "[info] " + once + "\n[info] " + once + " (another)\n[info] every time\n[info] every time\n[info] every time\n");
}

// Another program's output may be any bytes: what is shown of it is valid UTF-8 on one line,
// cut short at a character's end, whatever it held.
TEST(LogTest, PrintableTextIsValidUtf8OnOneLineAndCutAtACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t most;
    std::string shown;
  } cases[] = {
      {"plain", "RESULT won=1", 100, "RESULT won=1"},
      {"controls", std::string("a\nb\0c\x1b", 6), 100, "a\\nb\\x00c\\x1b"},
      {"utf-8 kept", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xa6", 100, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x90\xa6"},
      {"stray continuation", "a\x80z", 100, "a\\x80z"},
      {"lead without its end", "a\xe2\x82", 100, "a\\xe2\\x82"},
      {"lead before ascii", "\xc3(", 100, "\\xc3("},
      {"overlong slash", "\xc0\xaf", 100, "\\xc0\\xaf"},
      {"overlong three bytes", "\xe0\x80\xaf", 100, "\\xe0\\x80\\xaf"},
      {"surrogate", "\xed\xa0\x80", 100, "\\xed\\xa0\\x80"},
      {"past the last code point", "\xf4\x90\x80\x80", 100, "\\xf4\\x90\\x80\\x80"},
      {"not a lead", "\xff\xfe", 100, "\\xff\\xfe"},
      {"c1 control", "a\xc2\x9b" "2J", 100, "a\\xc2\\x9b2J"},
      {"no-break space kept", "a\xc2\xa0z", 100, "a\xc2\xa0z"},
      {"cut", "abcdefgh", 6, "abc..."},
      {"cut before a character that does not fit", "ab\xe2\x82\xac" "c", 5, "ab..."},
      {"cut before an escape that does not fit", "abcd\n", 5, "ab..."},
      {"fits exactly", "abcd", 4, "abcd"},
      {"a character fits exactly", "ab\xe2\x82\xac", 5, "ab\xe2\x82\xac"},
  };
  for (const Case& c : cases) {
    const std::string shown = Log::Printable(c.text, c.most);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_LE(shown.size(), c.most) << c.name;
    EXPECT_EQ(Log::Printable(shown, c.most), shown) << c.name << ": made printable again";
  }
}
}  // namespace
