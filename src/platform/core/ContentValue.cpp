#include "platform/core/ContentValue.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace {
const nlohmann::json& J(const void* p) { return *static_cast<const nlohmann::json*>(p); }
}  // namespace

bool ContentValue::IsNull() const { return !_node || J(_node).is_null(); }
bool ContentValue::IsBool() const { return _node && J(_node).is_boolean(); }
bool ContentValue::IsNumber() const { return _node && J(_node).is_number(); }
bool ContentValue::IsInteger() const {
  if (!_node) return false;
  const auto& j = J(_node);
  // Parsed positive numbers may be stored unsigned. One above INT64_MAX, such as 2^63, is a number
  // but not an integer here, because AsInt could not return it.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
  if (j.is_number_integer()) return true;
  if (!j.is_number_float()) return false;
  // Whole and within a signed 64-bit integer, so that AsInt can convert it (2^63 is exact).
  const double d = j.get<double>();
  return std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}
bool ContentValue::IsString() const { return _node && J(_node).is_string(); }
bool ContentValue::IsArray() const { return _node && J(_node).is_array(); }
bool ContentValue::IsObject() const { return _node && J(_node).is_object(); }

const char* ContentValue::KindName() const {
  if (!_node) return "nothing";
  switch (J(_node).type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

bool ContentValue::AsBool() const { return J(_node).get<bool>(); }
int64_t ContentValue::AsInt() const {
  const auto& j = J(_node);
  // 3.0 passes IsInteger and becomes 3. The cast is defined only inside the int64 range, which
  // IsInteger has to confirm beforehand.
  if (j.is_number_float()) return static_cast<int64_t>(j.get<double>());
  if (j.is_number_unsigned()) return static_cast<int64_t>(j.get<uint64_t>());
  return j.get<int64_t>();
}
double ContentValue::AsDouble() const { return J(_node).get<double>(); }
std::string_view ContentValue::AsString() const { return J(_node).get_ref<const std::string&>(); }

size_t ContentValue::Size() const {
  if (!_node) return 0;
  const auto& j = J(_node);
  return j.is_array() || j.is_object() ? j.size() : 0;
}

ContentValue ContentValue::At(size_t index) const {
  if (!IsArray() || index >= J(_node).size()) return ContentValue{};
  return ContentValue{&J(_node)[index]};
}

ContentValue ContentValue::Get(std::string_view key) const {
  // An absent key gives a value whose Exists is false; a key set to null gives one that exists and
  // whose IsNull is true.
  if (!IsObject()) return ContentValue{};
  const auto& j = J(_node);
  auto it = j.find(key);
  return it == j.end() ? ContentValue{} : ContentValue{&*it};
}

void ContentValue::ForEachMember(const std::function<void(std::string_view, ContentValue)>& fn) const {
  if (!IsObject()) return;
  for (const auto& [key, value] : J(_node).items()) fn(key, ContentValue{&value});
}
