// Capitals for text shown to the player, beyond ASCII.
#include "platform/core/TextCase.h"

#include <gtest/gtest.h>

namespace {
TEST(TextCaseTest, UpperCaseMapsEveryScriptAndKeepsTheTextValid) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Pocket Castles", "POCKET CASTLES"},
      {"Café", "CAFÉ"},                       // two-byte letters
      {"straße", "STRASSE"},                  // one letter becomes two
      {"ǆungla", "ǄUNGLA"},                   // a digraph's capital, not its title case
      {"Ωmega λ", "ΩMEGA Λ"},
      {"привет", "ПРИВЕТ"},
      {"istanbul", "ISTANBUL"},               // no Turkish dotted I: names are not Turkish
      {"3 birds 🐦!", "3 BIRDS 🐦!"},        // what has no case stays as it is
      {"bad \xff byte", "BAD \xEF\xBF\xBD BYTE"},  // not UTF-8: the replacement character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TextCase::Upper(c.in), c.out) << c.in;
}
}  // namespace
