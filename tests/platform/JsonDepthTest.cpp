// How deep a JSON text nests is read off the text before it is parsed; strings and their
// escapes must not count, or a caption with brackets would refuse a good file.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/JsonDepth.h"

namespace {
TEST(JsonDepthTest, CountsArraysAndObjectsButNothingInsideStrings) {
  const struct {
    std::string text;
    int depth;
  } cases[] = {
      {"42", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}], "c": {}})", 4},
      {R"(["[[[", "{{"])", 1},
      {R"(["a \" [[[ still inside"])", 1},           // an escaped quote does not end the string
      {R"(["ends with a backslash \\", [[]]])", 3},  // an escaped backslash does not escape the quote
      {"]]]][", 1},                                  // unbalanced: the parser refuses it, the count stays sane
      {std::string(600, '[') + std::string(600, ']'), 600},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonDepth(c.text), c.depth) << c.text.substr(0, 40);
}

TEST(JsonDepthTest, PastTheLimitSaysHowDeep) {
  std::string why;
  EXPECT_TRUE(JsonDepthAllowed(std::string(MaxJsonDepth, '[') + std::string(MaxJsonDepth, ']'), why));
  EXPECT_FALSE(JsonDepthAllowed(std::string(MaxJsonDepth + 1, '['), why));
  EXPECT_EQ(why, "nested 513 deep, past the limit of 512");
}
}  // namespace
