#include "platform/core/ContentNode.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// Booleans do not count as numbers here, so true and 1 stay different values.
template <class V>
bool AsNumber(const V& v, double& out) {
  if (auto* i = std::get_if<int64_t>(&v)) return out = static_cast<double>(*i), true;
  if (auto* d = std::get_if<double>(&v)) return out = *d, true;
  return false;
}
}  // namespace

struct ContentNodeText {
  static Json ToJson(const ContentNode& n) {
    return std::visit(
        [](const auto& v) -> Json {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            return Json();
          } else if constexpr (std::is_same_v<T, ContentNode::Items>) {
            Json a = Json::array();
            for (const ContentNode& item : v) a.push_back(ToJson(item));
            return a;
          } else if constexpr (std::is_same_v<T, ContentNode::Members>) {
            Json o = Json::object();
            // The ordered JSON type keeps this insertion order; the default one would sort the
            // keys.
            for (const auto& [key, value] : v) o[key] = ToJson(value);
            return o;
          } else {
            return Json(v);
          }
        },
        n._value);
  }
};

// Widening 0.1f directly would write 0.10000000149011612. The loop tries "0.1" first, finds that
// it reads back as the same float, and stores the double 0.1 instead.
ContentNode::ContentNode(float f) {
  // The fewest significant digits that read back as `f` (a float needs at most 9). Not
  // std::to_chars: the browser build's library has no floating-point form of it.
  _value = static_cast<double>(f);
  // Infinity and NaN have no digits to shorten and stay as widened.
  if (!std::isfinite(f)) return;
  char text[32];
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(text, nullptr) == f) {
      _value = std::strtod(text, nullptr);
      return;
    }
  }
}

ContentNode ContentNode::Array(Items items) {
  ContentNode n;
  n._value = std::move(items);
  return n;
}

ContentNode ContentNode::Object() {
  ContentNode n;
  n._value = Members{};
  return n;
}

// The argument must point to an ordered_json; it is passed as void so that callers' headers need
// not name the library's type.
ContentNode ContentNode::FromJson(const void* orderedJson) {
  const Json& j = *static_cast<const Json*>(orderedJson);
  switch (j.type()) {
    case Json::value_t::boolean: return ContentNode(j.get<bool>());
    case Json::value_t::number_integer: return ContentNode(j.get<int64_t>());
    case Json::value_t::number_unsigned:
      // Past int64 it is kept as the number it is, not wrapped round.
      if (j.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) return ContentNode(static_cast<int64_t>(j.get<uint64_t>()));
      // For example, 9223372036854775808 is one past the largest int64 and becomes a double.
      return ContentNode(j.get<double>());
    case Json::value_t::number_float: return ContentNode(j.get<double>());
    case Json::value_t::string: return ContentNode(j.get<std::string>());
    case Json::value_t::array: {
      Items items;
      for (const Json& item : j) items.push_back(FromJson(&item));
      return Array(std::move(items));
    }
    case Json::value_t::object: {
      ContentNode o = Object();
      for (const auto& [key, value] : j.items()) o.Set(key, FromJson(&value));
      return o;
    }
    // JSON null ends up here and becomes an empty node.
    default: return {};
  }
}

ContentNode& ContentNode::Set(std::string_view key, ContentNode value) {
  // A node of another kind loses its old value and becomes an object; Push does the same for
  // arrays.
  if (!IsObject()) _value = Members{};
  auto& members = std::get<Members>(_value);
  // A key already present is overwritten in place, so it keeps its position and keys stay unique.
  // Setting a, b and then a again still writes a first.
  for (auto& [k, v] : members)
    if (k == key) return v = std::move(value);
  members.emplace_back(std::string(key), std::move(value));
  return members.back().second;
}

ContentNode& ContentNode::Push(ContentNode value) {
  if (!IsArray()) _value = Items{};
  auto& items = std::get<Items>(_value);
  items.push_back(std::move(value));
  return items.back();
}

const ContentNode::Members& ContentNode::ObjectMembers() const {
  // One shared empty list stands in for nodes of other kinds, so callers can loop over the result
  // without checking the kind.
  static const Members none;
  const auto* members = std::get_if<Members>(&_value);
  return members ? *members : none;
}

const ContentNode::Items& ContentNode::ArrayItems() const {
  static const Items none;
  const auto* items = std::get_if<Items>(&_value);
  return items ? *items : none;
}

const ContentNode* ContentNode::Find(std::string_view key) const {
  if (const auto* members = std::get_if<Members>(&_value))
    for (const auto& [k, v] : *members)
      if (k == key) return &v;
  return nullptr;
}

ContentNode* ContentNode::Find(std::string_view key) {
  // The cast only takes off the const added on this line, so the search is written once.
  return const_cast<ContentNode*>(static_cast<const ContentNode&>(*this).Find(key));
}

bool ContentNode::operator==(const ContentNode& other) const {
  // Numbers as doubles when either is not an integer, so 1 and 1.0 are the same value.
  double x, y;
  if (AsNumber(_value, x) && AsNumber(other._value, y)) return x == y;
  if (_value.index() != other._value.index()) return false;
  if (const auto* members = std::get_if<Members>(&_value)) {
    const auto& theirs = std::get<Members>(other._value);
    if (members->size() != theirs.size()) return false;
    // Members are looked up by key, so order does not matter: {a, b} equals {b, a}. With unique
    // keys and equal counts, checking one side is enough.
    for (const auto& [k, v] : *members) {
      const ContentNode* o = other.Find(k);
      if (!o || !(v == *o)) return false;
    }
    return true;
  }
  if (const auto* items = std::get_if<Items>(&_value)) {
    const auto& theirs = std::get<Items>(other._value);
    if (items->size() != theirs.size()) return false;
    // Arrays, unlike objects, must match position by position.
    for (size_t i = 0; i < items->size(); ++i)
      if (!((*items)[i] == theirs[i])) return false;
    return true;
  }
  // Only nulls, booleans and strings of the same kind get this far.
  return _value == other._value;
}

// With a negative indent the library writes everything on one line; from 0 up it breaks lines and
// indents by that many spaces.
std::string ContentNode::ToText(int indent) const { return ContentNodeText::ToJson(*this).dump(indent); }
