// Display names: what other players' screens show, so nothing that hides, reorders or breaks
// the text around it, and nothing past a board's column.
#include "server/PlayerName.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerNameTest, NamesAreBoundedTextWithoutControlOrFormattingCharacters) {
  const struct {
    std::string name;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"Ana", ""},
      {"Zoë Łukasz 李", ""},
      {"birb_lord-99", ""},
      {std::string(24, 'a'), ""},
      {"🐦🐦🐦", ""},
      {"", "at least one letter"},
      {std::string(25, 'a'), "at most 24 letters"},
      {std::string(97, 'a'), "at most 96 bytes"},
      {"Ana\nBo", "control characters"},
      {std::string("A\0B", 3), "control characters"},
      {"tab\there", "control characters"},
      {"del\x7f", "control characters"},
      {"c1\xc2\x85", "control characters"},                        // NEXT LINE
      {"line\xe2\x80\xa8sep", "control characters"},              // LINE SEPARATOR
      {"evil\xe2\x80\xae" "txt.exe", "bidirectional or invisible"},  // RIGHT-TO-LEFT OVERRIDE
      {"iso\xe2\x81\xa6late", "bidirectional or invisible"},       // LEFT-TO-RIGHT ISOLATE
      {"mark\xe2\x80\x8f", "bidirectional or invisible"},          // RIGHT-TO-LEFT MARK
      {"zero\xe2\x80\x8bwidth", "bidirectional or invisible"},     // ZERO WIDTH SPACE
      {"bom\xef\xbb\xbf", "bidirectional or invisible"},
      {"bad\xff", "UTF-8"},
      {"over\xc0\xaflong", "UTF-8"},                                // '/' in two bytes
      {"surrogate\xed\xa0\x80", "UTF-8"},
      {"cut\xe2\x80", "UTF-8"},
      {" Ana", "begin or end with a space"},
      {"Ana ", "begin or end with a space"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string why = PlayerName::Check(c.name);
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

}  // namespace
