#pragma once
// A content value built in memory and written out as a content file (JSON): the game's own
// files (a level made in the editor) are written through it, so game code never sees the
// JSON library. Object keys keep the order they were set in, as the generators write them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class ContentNode {
 public:
  using Members = std::vector<std::pair<std::string, ContentNode>>;
  using Items = std::vector<ContentNode>;

  ContentNode() = default;  // null
  ContentNode(bool b) : _value(b) {}
  ContentNode(int i) : _value(static_cast<int64_t>(i)) {}
  ContentNode(int64_t i) : _value(i) {}
  ContentNode(double d) : _value(d) {}
  // A float is written with the fewest digits that read back as the same float (0.7, not
  // 0.699999988079071), since that is what the file meant.
  ContentNode(float f);
  ContentNode(std::string s) : _value(std::move(s)) {}
  ContentNode(const char* s) : _value(std::string(s)) {}

  static ContentNode Array(Items items = {});
  static ContentNode Object();
  bool IsObject() const { return std::holds_alternative<Members>(_value); }
  bool IsArray() const { return std::holds_alternative<Items>(_value); }
  bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
  bool IsNumber() const { return std::holds_alternative<int64_t>(_value) || std::holds_alternative<double>(_value); }
  bool IsString() const { return std::holds_alternative<std::string>(_value); }
  // The number, or 0 for a value that is none.
  double AsDouble() const {
    if (auto* i = std::get_if<int64_t>(&_value)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&_value)) return *d;
    return 0;
  }
  // The text, or "" for a value that is none.
  const std::string& AsString() const {
    static const std::string none;
    auto* s = std::get_if<std::string>(&_value);
    return s ? *s : none;
  }

  // On an object: sets `key`, in place when it is there, else last.
  ContentNode& Set(std::string_view key, ContentNode value);
  // On an array: appends.
  ContentNode& Push(ContentNode value);
  // An object's members in order, an array's items; empty for anything else.
  const Members& ObjectMembers() const;
  const Items& ArrayItems() const;
  // On an object: the value of `key`, or null when none.
  const ContentNode* Find(std::string_view key) const;
  ContentNode* Find(std::string_view key);

  // Same structure and values; numbers compare by value (1 equals 1.0), keys in any order.
  bool operator==(const ContentNode& other) const;

  // JSON text: `indent` spaces a level, or one line when negative.
  std::string ToText(int indent = 1) const;

 private:
  friend struct ContentNodeText;
  friend class ContentDocument;
  // From a nlohmann::ordered_json, for ContentDocument::Copy.
  static ContentNode FromJson(const void* orderedJson);
  std::variant<std::monostate, bool, int64_t, double, std::string, Items, Members> _value;
};
