#include "platform/core/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string TextCase::Upper(std::string_view utf8) {
  // The root locale: a name from the network is no more Turkish than it is English, so the
  // dotted and dotless i keep their language-neutral mapping.
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toUpper(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}
