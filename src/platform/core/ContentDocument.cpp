#include "platform/core/ContentDocument.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/JsonDepth.h"
#include "platform/core/TextFile.h"

struct ContentDocument::Impl {
  nlohmann::json root;
  // The same text again with keys in order, and which of its values stands for which of
  // root's, made at the first Copy.
  nlohmann::ordered_json ordered;
  // Keyed by address, so root must not change once this is filled. Moving the document is fine, as
  // the Impl stays where it is on the heap.
  std::unordered_map<const nlohmann::json*, const nlohmann::ordered_json*> twins;

  // Object members are matched by key, because the two trees list them in different orders; array
  // items are matched by index.
  void Pair(const nlohmann::json& a, const nlohmann::ordered_json& b) {
    twins.emplace(&a, &b);
    if (a.is_object() && b.is_object()) {
      for (const auto& [key, value] : b.items())
        if (auto it = a.find(key); it != a.end()) Pair(*it, value);
    } else if (a.is_array() && b.is_array()) {
      for (size_t i = 0; i < a.size() && i < b.size(); ++i) Pair(a[i], b[i]);
    }
  }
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
  if (!JsonDepthAllowed(text, why)) return false;
  try {
    impl->root = nlohmann::json::parse(text);
    impl->ordered = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers out of range ("1e999")
    why = std::string("not valid JSON: ") + e.what();
    return false;
  }
  _impl = std::move(impl);
  return true;
}

ContentValue ContentDocument::Root() const { return _impl ? ContentValue{&_impl->root} : ContentValue{}; }

ContentNode ContentDocument::Copy(const ContentValue& value) const {
  if (!_impl || !value.Exists()) return {};
  if (_impl->twins.empty()) _impl->Pair(_impl->root, _impl->ordered);
  auto it = _impl->twins.find(static_cast<const nlohmann::json*>(value.Raw()));
  return it == _impl->twins.end() ? ContentNode{} : ContentNode::FromJson(it->second);
}
