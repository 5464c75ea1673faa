#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/core/Component.h"

// ---------------------------------------------------------------------------------------
// LoadContext

void LoadContext::Fail(std::string what) {
  if (!_error.empty()) return;  // the first error is the one worth reading
  std::string field = FieldPath();
  // Reads the path as it stands now, so a caller must fail before it pops the field at fault.
  _error = field.empty() ? std::move(what) : "field '" + field + "': " + what;
}

void LoadContext::PushField(std::string_view name) { _fieldStack.emplace_back(name); }
void LoadContext::PushIndex(size_t index) { _fieldStack.push_back("[" + std::to_string(index) + "]"); }
void LoadContext::PopField() {
  if (!_fieldStack.empty()) _fieldStack.pop_back();
}

// Joins the stack with dots, except before an index: "Pools", "[2]", "Size" gives "Pools[2].Size".
std::string LoadContext::FieldPath() const {
  std::string path;
  for (const auto& part : _fieldStack) {
    if (!path.empty() && part.front() != '[') path += '.';
    path += part;
  }
  return path;
}

void LoadContext::DeferRef(std::string path, const ClassInfo* wanted, void* field, Assign assign) {
  // The path is rendered now because the stack will have been unwound by the time references are
  // bound. The raw field pointer is kept too, so its owner must not move before then.
  _pending.push_back({std::move(path), wanted, field, assign, FieldPath()});
}

// ---------------------------------------------------------------------------------------
// Field loaders

namespace reflection_detail {
namespace {
// Returns false in every case, so that a loader can report and leave in one statement.
bool WrongType(const ContentValue& v, const char* expected, LoadContext& ctx) {
  ctx.Fail(std::string("wrong type: expected ") + expected + ", found " + v.KindName());
  return false;
}
}  // namespace

bool LoadBool(const ContentValue& v, bool& out, LoadContext& ctx) {
  if (!v.IsBool()) return WrongType(v, "a boolean", ctx);
  out = v.AsBool();
  return true;
}

// The output is written only on success. With a range of 0 to 255, 2.5 is a wrong type, while 300
// and 1e30 are out of range.
bool LoadInt(const ContentValue& v, int64_t& out, int64_t min, int64_t max, LoadContext& ctx) {
  if (v.IsNumber() && !v.IsInteger()) {
    const double d = v.AsDouble();
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", d);
    // A whole number too large for any integer field is out of range, not of the wrong type.
    if (std::trunc(d) == d)
      ctx.Fail(std::string("value ") + shown + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    else
      ctx.Fail(std::string("wrong type: expected a whole number, found ") + shown);
    return false;
  }
  if (!v.IsInteger()) return WrongType(v, "a whole number", ctx);
  int64_t x = v.AsInt();
  if (x < min || x > max) {
    ctx.Fail("value " + std::to_string(x) + " is out of range [" + std::to_string(min) + ", " +
             std::to_string(max) + "]");
    return false;
  }
  out = x;
  return true;
}

bool FailOutsideLimit(double value, double min, double max, LoadContext& ctx, bool single) {
  char text[128];
  const int digits = single ? 7 : 10;
  if (value > max) std::snprintf(text, sizeof text, "value %.10g is over the limit of %.*g", value, digits, max);
  else if (value < min) std::snprintf(text, sizeof text, "value %.10g is under the least of %.*g", value, digits, min);
  else std::snprintf(text, sizeof text, "value %.10g is outside [%.*g, %.*g]", value, digits, min, digits, max);
  ctx.Fail(text);
  return false;
}

bool WithinLimit(const ContentValue& v, double min, double max, bool single, LoadContext& ctx) {
  if (v.IsArray()) {
    for (size_t i = 0; i < v.Size(); ++i)
      if (!WithinLimit(v.At(i), min, max, single, ctx)) return false;
    return true;
  }
  if (!v.IsNumber()) return true;
  const double x = v.AsDouble();
  bool inside = x >= min && x <= max;
  if (single && std::fabs(x) <= std::numeric_limits<float>::max()) {
    const float f = static_cast<float>(x);
    inside = f >= static_cast<float>(min) && f <= static_cast<float>(max);
  }
  return inside || FailOutsideLimit(x, min, max, ctx, single);
}

bool LoadFloat(const ContentValue& v, double& out, LoadContext& ctx) {
  if (!v.IsNumber()) return WrongType(v, "a number", ctx);
  out = v.AsDouble();
  return true;
}

bool FitsFloat(double value, LoadContext& ctx) {
  constexpr double most = std::numeric_limits<float>::max();
  return std::fabs(value) <= most || FailOutsideLimit(value, -most, most, ctx);
}

bool LoadString(const ContentValue& v, std::string& out, LoadContext& ctx) {
  if (!v.IsString()) return WrongType(v, "a string", ctx);
  out = std::string(v.AsString());
  return true;
}

bool LoadFloats(const ContentValue& v, float* out, size_t minCount, size_t count, LoadContext& ctx) {
  if (!v.IsArray() || v.Size() < minCount || v.Size() > count) {
    std::string expected = "an array of " + std::to_string(minCount) +
                           (minCount == count ? "" : " to " + std::to_string(count)) + " numbers";
    if (!v.IsArray()) return WrongType(v, expected.c_str(), ctx);
    ctx.Fail("wrong size: expected " + expected + ", found " + std::to_string(v.Size()));
    return false;
  }
  for (size_t i = 0; i < v.Size(); ++i) {
    ContentValue e = v.At(i);
    if (!e.IsNumber()) return WrongType(e, "a number in the array", ctx);
    if (!FitsFloat(e.AsDouble(), ctx)) return false;
    out[i] = static_cast<float>(e.AsDouble());
  }
  return true;
}

// The result is the position in names, so the enumerators must count up from 0 in that same order.
bool LoadEnum(const ContentValue& v, int& out, const char* const* names, size_t count, const char* typeName,
              LoadContext& ctx) {
  std::string known;
  for (size_t i = 0; i < count; ++i) known += (i ? ", " : "") + std::string(names[i]);
  if (!v.IsString()) return WrongType(v, ("one of the " + std::string(typeName) + " names (" + known + ")").c_str(), ctx);
  for (size_t i = 0; i < count; ++i) {
    if (v.AsString() == names[i]) {
      out = static_cast<int>(i);
      return true;
    }
  }
  ctx.Fail("unknown " + std::string(typeName) + " '" + std::string(v.AsString()) + "' (known: " + known + ")");
  return false;
}

bool LoadRef(const ContentValue& v, const ClassInfo* wanted, void* field, LoadContext::Assign assign,
             LoadContext& ctx) {
  // The field is not touched here and keeps whatever it held before.
  if (v.IsNull()) return true;  // explicitly empty
  if (!v.IsString()) return WrongType(v, "an object path or null", ctx);
  if (v.AsString().empty()) {
    ctx.Fail("empty object path (use null for no object)");
    return false;
  }
  // Success means only that the path is well formed; whether such an object exists is not known
  // yet.
  ctx.DeferRef(std::string(v.AsString()), wanted, field, assign);
  return true;
}

// Goes by the members present in the content, so a field that is not mentioned keeps its value.
bool LoadRecord(const ContentValue& v, void* record, const std::vector<std::unique_ptr<FieldInfo>>& fields,
                const char* typeName, LoadContext& ctx) {
  if (!v.IsObject()) return WrongType(v, "an object", ctx);
  bool ok = true;
  v.ForEachMember([&](std::string_view key, ContentValue value) {
    // The callback cannot end the iteration, so after a failure the remaining members are passed
    // over here.
    if (!ok) return;
    const FieldInfo* field = nullptr;
    for (const auto& f : fields)
      if (f->Name() == key) field = f.get();
    if (!field) {
      std::string known;
      for (const auto& f : fields) known += (known.empty() ? "" : ", ") + f->Name();
      ctx.Fail("unknown field '" + std::string(key) + "' in " + typeName + " (fields: " + known + ")");
      ok = false;
      return;
    }
    ctx.PushField(key);
    // The result is stored rather than returned at once, so that the field is popped after a
    // failure as well.
    ok = field->Load(record, value, ctx);
    ctx.PopField();
  });
  return ok;
}
}  // namespace reflection_detail

bool FieldTraits<MethodArg>::Load(const ContentValue& v, MethodArg& out, LoadContext& ctx) {
  if (v.IsNull()) out = std::monostate{};
  else if (v.IsBool()) out = v.AsBool();
  else if (v.IsNumber() && v.IsInteger() && v.AsInt() >= INT32_MIN && v.AsInt() <= INT32_MAX) out = static_cast<int>(v.AsInt());
  else if (v.IsNumber()) {
    if (!reflection_detail::FitsFloat(v.AsDouble(), ctx)) return false;
    out = static_cast<float>(v.AsDouble());
  } else if (v.IsString()) out = std::string(v.AsString());
  else {
    ctx.Fail(std::string("wrong type: expected null, a boolean, a number or a string, found ") + v.KindName());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// ClassInfo and the registry

bool ClassInfo::IsA(const ClassInfo& other) const {
  // Compares addresses, not names; a class counts as being itself.
  for (const ClassInfo* c = this; c; c = c->_base)
    if (c == &other) return true;
  return false;
}

std::unique_ptr<Component> ClassInfo::Create() const { return _create ? _create() : nullptr; }

// The nearest declaration wins, so a subclass hides a base field of the same name. The declaring
// class matters because Load and Copy need a pointer to that class's part of the object; it is
// left unset when nothing is found.
const FieldInfo* ClassInfo::FindField(std::string_view name, const ClassInfo** declaring) const {
  for (const ClassInfo* c = this; c; c = c->_base) {
    for (const auto& f : c->_fields) {
      if (f->Name() == name) {
        if (declaring) *declaring = c;
        return f.get();
      }
    }
  }
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view name, const ClassInfo** declaring) const {
  for (const ClassInfo* c = this; c; c = c->_base) {
    for (const auto& m : c->_methods) {
      if (m->Name() == name) {
        if (declaring) *declaring = c;
        return m.get();
      }
    }
  }
  return nullptr;
}

void ClassInfo::ForEachField(const std::function<void(const FieldInfo&, const ClassInfo&)>& fn) const {
  // Recursing first puts the fields of the root class ahead of all others.
  if (_base) _base->ForEachField(fn);
  for (const auto& f : _fields) fn(*f, *this);
}

std::string ClassInfo::FieldNames() const {
  std::string names;
  ForEachField([&names](const FieldInfo& f, const ClassInfo&) { names += (names.empty() ? "" : ", ") + f.Name(); });
  return names.empty() ? "none" : names;
}

namespace {
// Built on first use, so classes can register during static initialisation. Holding pointers keeps
// each ClassInfo at a fixed address while the vector grows, which base links and IsA rely on.
std::vector<std::unique_ptr<ClassInfo>>& Classes() {
  static std::vector<std::unique_ptr<ClassInfo>> classes;
  return classes;
}
}  // namespace

ClassInfo& ClassRegistry::Add(std::string_view name) {
  auto info = std::make_unique<ClassInfo>();
  info->_name = std::string(name);
  Classes().push_back(std::move(info));
  // The local pointer is empty after the move, so the reference is taken from the stored entry.
  return *Classes().back();
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  // Searches in order of registration, so the earliest entry with the name is returned.
  for (const auto& c : Classes())
    if (c->_name == name) return c.get();
  return nullptr;
}

std::vector<const ClassInfo*> ClassRegistry::All() {
  std::vector<const ClassInfo*> all;
  for (const auto& c : Classes()) all.push_back(c.get());
  return all;
}
