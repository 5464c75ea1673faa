#include "ContentDocument.h"

#include <nlohmann/json.hpp>

#include "TextFile.h"

struct ContentDocument::Impl {
  nlohmann::json root;
};

ContentDocument::ContentDocument() = default;
ContentDocument::~ContentDocument() = default;
ContentDocument::ContentDocument(ContentDocument&&) noexcept = default;
ContentDocument& ContentDocument::operator=(ContentDocument&&) noexcept = default;

bool ContentDocument::Read(const std::string& path, size_t maxBytes, std::string& why) {
  _impl.reset();
  std::string text;
  return TextFile::Read(path, maxBytes, text, why) && Parse(text, why);
}

bool ContentDocument::Parse(const std::string& text, std::string& why) {
  _impl.reset();
  auto impl = std::make_unique<Impl>();
  try {
    impl->root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers out of range ("1e999")
    why = std::string("not valid JSON: ") + e.what();
    return false;
  }
  _impl = std::move(impl);
  return true;
}

ContentValue ContentDocument::Root() const { return _impl ? ContentValue{&_impl->root} : ContentValue{}; }
