// The log: one call is one line, whatever the text holds; outside input with a newline or a
// control byte cannot forge a line of its own or cut one short.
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
}  // namespace
