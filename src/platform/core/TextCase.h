#pragma once
// Case mapping of UTF-8 text for what is shown to the player (a banner's game name in capitals).
// Full Unicode mapping through ICU: "Café" becomes "CAFÉ" and "Straße" becomes "STRASSE", the
// same in every locale the program may run under.
#include <string>
#include <string_view>

class TextCase {
 public:
  // Bytes that are not UTF-8 come back as U+FFFD, so the result is always valid UTF-8.
  static std::string Upper(std::string_view utf8);
};
