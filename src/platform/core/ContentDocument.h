#pragma once
// A content file read into memory and kept, for game code that reads a file of its own (the
// editor's palette, a level opened in the editor) through ContentValue, as components read
// their settings, without seeing the JSON library; and copies parts of it to write again.
#include <memory>
#include <string>

#include "platform/core/ContentNode.h"
#include "platform/core/ContentValue.h"

class ContentDocument {
 public:
  ContentDocument();
  ~ContentDocument();
  ContentDocument(ContentDocument&&) noexcept;
  ContentDocument& operator=(ContentDocument&&) noexcept;

  // Reads `path` (at most `maxBytes`); false with `why` set ("not valid JSON: ...", "is a
  // folder, not a file", ...), and the document is then empty.
  bool Read(const std::string& path, size_t maxBytes, std::string& why);
  bool Parse(const std::string& text, std::string& why);

  // The file's top value; nothing (Exists() false) when empty.
  ContentValue Root() const;
  // A copy of one of this document's values with its objects' keys in the file's order (a
  // ContentValue lists them by name), to write out again as the file had it. Null for a
  // value of another document.
  ContentNode Copy(const ContentValue& value) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
