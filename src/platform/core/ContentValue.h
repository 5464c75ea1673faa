#pragma once
// A read-only view of one value of a content file (JSON). Component settings are read through
// it so that game headers never see the JSON library.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ContentValue {
 public:
  ContentValue() = default;
  // `node` is a const nlohmann::json*; kept opaque here on purpose.
  explicit ContentValue(const void* node) : _node(node) {}

  bool Exists() const { return _node != nullptr; }
  bool IsNull() const;
  bool IsBool() const;
  bool IsNumber() const;
  bool IsInteger() const;
  bool IsString() const;
  bool IsArray() const;
  bool IsObject() const;
  // "number", "string", "array", ... for error messages.
  const char* KindName() const;

  bool AsBool() const;
  int64_t AsInt() const;
  double AsDouble() const;
  std::string_view AsString() const;

  size_t Size() const;
  ContentValue At(size_t index) const;
  ContentValue Get(std::string_view key) const;
  void ForEachMember(const std::function<void(std::string_view, ContentValue)>& fn) const;

  const void* Raw() const { return _node; }

 private:
  const void* _node = nullptr;
};
