// TextCase in a browser: the page's own full Unicode case mapping (String.toUpperCase, which
// does not depend on the locale either), in place of ICU and its data.
#include <emscripten.h>

#include <cstdlib>

#include "platform/core/TextCase.h"

// The bytes are decoded with U+FFFD for what is not UTF-8; the result is malloc'd UTF-8.
EM_JS(char*, slingshot_upper_utf8, (const char* bytes, size_t size), {
  const text = new TextDecoder('utf-8').decode(HEAPU8.subarray(bytes, bytes + size)).toUpperCase();
  const length = lengthBytesUTF8(text) + 1;
  const out = _malloc(length);
  stringToUTF8(text, out, length);
  return out;
});

std::string TextCase::Upper(std::string_view utf8) {
  char* upper = slingshot_upper_utf8(utf8.data(), utf8.size());
  std::string result(upper);
  std::free(upper);
  return result;
}
