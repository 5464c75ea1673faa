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
}  // namespace
