#include "platform/core/JsonDepth.h"

int JsonDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;  // unbalanced text is the parser's to refuse
    }
  }
  return deepest;
}

bool JsonDepthAllowed(std::string_view text, std::string& why) {
  const int depth = JsonDepth(text);
  if (depth <= MaxJsonDepth) return true;
  why = "nested " + std::to_string(depth) + " deep, past the limit of " + std::to_string(MaxJsonDepth);
  return false;
}
