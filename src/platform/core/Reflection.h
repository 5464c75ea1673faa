#pragma once
// Settings declared once per component class: a list of fields and of methods that may be
// called by name. Content loading, template copies, calls by name and error messages all
// read these lists, so a class describes itself in one place:
//
//   class Health : public Behaviour {
//    public:
//     static constexpr const char* ClassName = "Health";
//     using Base = Behaviour;
//     float MaxHealth = 10;
//     void Kill();
//     static void Describe(ClassBuilder<Health>& c) {
//       c.Field("MaxHealth", &Health::MaxHealth).Method("Kill", &Health::Kill);
//     }
//   };
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/ContentValue.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Tracked.h"

class Component;
class SceneObject;
class ClassInfo;

// ---------------------------------------------------------------------------------------
// Loading and copying contexts

// Collects what a load needs beyond one value: where we are (for error messages), the first
// error, and references to objects that can only be resolved once every object exists.
class LoadContext {
 public:
  // Binds a reference field to the object found at `path` once loading has created them all.
  // `wanted` is the component class the field holds, or null for a scene object.
  using Assign = void (*)(void* field, Object* target);
  struct PendingRef {
    std::string path;
    const ClassInfo* wanted;
    void* field;
    Assign assign;
    std::string where;  // the field path, for the error message
    // The object whose component holds the reference, for paths relative to it ("../Stone3");
    // set by the scene loader.
    const SceneObject* from = nullptr;
  };

  void Fail(std::string what);
  bool Failed() const { return !_error.empty(); }
  const std::string& Error() const { return _error; }

  // Field path inside the current object ("ObjectTemplates[2].Template").
  void PushField(std::string_view name);
  void PushIndex(size_t index);
  void PopField();
  std::string FieldPath() const;

  void DeferRef(std::string path, const ClassInfo* wanted, void* field, Assign assign);
  std::vector<PendingRef>& PendingRefs() { return _pending; }

 private:
  std::string _error;
  std::vector<std::string> _fieldStack;
  std::vector<PendingRef> _pending;
};

// Maps objects of a copied hierarchy to their copies so that references inside it follow.
class CopyContext {
 public:
  std::unordered_map<const Object*, Object*> map;
  Object* Map(Object* source) const {
    auto it = map.find(source);
    return it == map.end() ? source : it->second;
  }
};

// ---------------------------------------------------------------------------------------
// Field types. Specialise FieldTraits<T> to teach the host a new kind of setting.

template <class T, class = void>
struct FieldTraits;  // Load(value, out, ctx) -> bool, Copy(src, dst, ctx), Name()

// Enums list their names; values are the indices:
//   template <> struct EnumNames<BirdType> {
//     static constexpr const char* TypeName = "BirdType";
//     static constexpr const char* Names[] = {"Default", "SpeedUp", ...};
//   };
template <class E>
struct EnumNames;

namespace reflection_detail {
bool LoadBool(const ContentValue& v, bool& out, LoadContext& ctx);
bool LoadInt(const ContentValue& v, int64_t& out, int64_t min, int64_t max, LoadContext& ctx);
bool LoadFloat(const ContentValue& v, double& out, LoadContext& ctx);
// Whether `value` can be narrowed to a float: past its range the conversion is undefined.
bool FitsFloat(double value, LoadContext& ctx);
bool LoadString(const ContentValue& v, std::string& out, LoadContext& ctx);
bool LoadFloats(const ContentValue& v, float* out, size_t minCount, size_t count, LoadContext& ctx);
bool LoadEnum(const ContentValue& v, int& out, const char* const* names, size_t count, const char* typeName,
              LoadContext& ctx);
bool LoadRef(const ContentValue& v, const ClassInfo* wanted, void* field, LoadContext::Assign assign,
             LoadContext& ctx);
template <class T>
concept Record = requires { &T::Describe; } && !std::is_base_of_v<Component, T>;
}  // namespace reflection_detail

template <>
struct FieldTraits<bool> {
  static const char* Name() { return "bool"; }
  static bool Load(const ContentValue& v, bool& out, LoadContext& ctx) { return reflection_detail::LoadBool(v, out, ctx); }
  static void Copy(const bool& s, bool& d, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const char* Name() { return std::is_signed_v<T> ? "integer" : "non-negative integer"; }
  static bool Load(const ContentValue& v, T& out, LoadContext& ctx) {
    int64_t x;
    constexpr auto lo = static_cast<int64_t>(std::numeric_limits<T>::min());
    constexpr int64_t hi = sizeof(T) >= 8 ? std::numeric_limits<int64_t>::max()
                                          : static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!reflection_detail::LoadInt(v, x, lo, hi, ctx)) return false;
    out = static_cast<T>(x);
    return true;
  }
  static void Copy(const T& s, T& d, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const char* Name() { return "number"; }
  static bool Load(const ContentValue& v, T& out, LoadContext& ctx) {
    double x;
    if (!reflection_detail::LoadFloat(v, x, ctx)) return false;
    if constexpr (sizeof(T) < sizeof(double)) {
      if (!reflection_detail::FitsFloat(x, ctx)) return false;
    }
    out = static_cast<T>(x);
    return true;
  }
  static void Copy(const T& s, T& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static const char* Name() { return "string"; }
  static bool Load(const ContentValue& v, std::string& out, LoadContext& ctx) { return reflection_detail::LoadString(v, out, ctx); }
  static void Copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static const char* Name() { return "[x, y]"; }
  static bool Load(const ContentValue& v, Vec2& out, LoadContext& ctx) {
    return reflection_detail::LoadFloats(v, &out.x, 2, 2, ctx);
  }
  static void Copy(const Vec2& s, Vec2& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static const char* Name() { return "[x, y, z]"; }
  static bool Load(const ContentValue& v, Vec3& out, LoadContext& ctx) {
    out.z = 0;  // a 2D point is fine where a 3D one is asked for
    return reflection_detail::LoadFloats(v, &out.x, 2, 3, ctx);
  }
  static void Copy(const Vec3& s, Vec3& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Color> {
  static const char* Name() { return "[r, g, b, a]"; }
  static bool Load(const ContentValue& v, Color& out, LoadContext& ctx) {
    out.a = 1;
    return reflection_detail::LoadFloats(v, &out.r, 3, 4, ctx);
  }
  static void Copy(const Color& s, Color& d, CopyContext&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return EnumNames<E>::TypeName; }
  static bool Load(const ContentValue& v, E& out, LoadContext& ctx) {
    int x;
    constexpr size_t count = std::size(EnumNames<E>::Names);
    if (!reflection_detail::LoadEnum(v, x, EnumNames<E>::Names, count, EnumNames<E>::TypeName, ctx)) return false;
    out = static_cast<E>(x);
    return true;
  }
  static void Copy(const E& s, E& d, CopyContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  // Entries of a list setting: our longest (caption lists, outlines) have a few dozen.
  static constexpr size_t MaxListLength = 4096;
  static const char* Name() { return "array"; }
  static bool Load(const ContentValue& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.IsArray()) {
      ctx.Fail(std::string("wrong type: expected an array, found ") + v.KindName());
      return false;
    }
    if (v.Size() > MaxListLength) {
      ctx.Fail("a list of " + std::to_string(v.Size()) + " entries is over the limit of " +
               std::to_string(MaxListLength));
      return false;
    }
    // Sized first: pending references point into the elements, which must not move.
    out.clear();
    out.resize(v.Size());
    for (size_t i = 0; i < out.size(); ++i) {
      ctx.PushIndex(i);
      bool ok = FieldTraits<T>::Load(v.At(i), out[i], ctx);
      ctx.PopField();
      if (!ok) return false;
    }
    return true;
  }
  static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
  }
};

// A tracked setting loads and copies as its value; the write is counted.
template <class T>
struct FieldTraits<Tracked<T>> {
  static const char* Name() { return FieldTraits<T>::Name(); }
  static bool Load(const ContentValue& v, Tracked<T>& out, LoadContext& ctx) {
    T value = out;
    if (!FieldTraits<T>::Load(v, value, ctx)) return false;
    out = value;
    return true;
  }
  static void Copy(const Tracked<T>& s, Tracked<T>& d, CopyContext& ctx) {
    T value = d;
    FieldTraits<T>::Copy(s, value, ctx);
    d = value;
  }
};

// ---------------------------------------------------------------------------------------
// Fields and methods

class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : _name(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& Name() const { return _name; }
  virtual const char* TypeName() const = 0;
  // `owner` points at the object of the class (or record) that declared the field.
  virtual bool Load(void* owner, const ContentValue& value, LoadContext& ctx) const = 0;
  virtual void Copy(const void* source, void* target, CopyContext& ctx) const = 0;

 private:
  std::string _name;
};

template <class C, class T>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string name, T C::*member) : FieldInfo(std::move(name)), _member(member) {}
  const char* TypeName() const override { return FieldTraits<T>::Name(); }
  bool Load(void* owner, const ContentValue& value, LoadContext& ctx) const override {
    return FieldTraits<T>::Load(value, static_cast<C*>(owner)->*_member, ctx);
  }
  void Copy(const void* source, void* target, CopyContext& ctx) const override {
    FieldTraits<T>::Copy(static_cast<const C*>(source)->*_member, static_cast<C*>(target)->*_member, ctx);
  }

 private:
  T C::*_member;
};

// The range a number from content may take where it sizes something (copies made, birds
// given, pixels of a picture) or reaches the physics engine (a position, a mass, a friction):
// past it, loading fails naming the value, instead of the game trying to make two billion of
// a thing or the engine being handed a body a thousand light years wide.
template <class T>
struct Limit {
  T Min;
  T Max;
};

// The number type a setting's limit is written in: its own for a number, its coordinates'
// for a point or a list, each number of which is held to the limit.
template <class T>
struct LimitOf {
  using Type = T;
};
template <class T>
struct LimitOf<Tracked<T>> : LimitOf<T> {};
template <>
struct LimitOf<Vec2> {
  using Type = float;
};
template <>
struct LimitOf<Vec3> {
  using Type = float;
};
template <class T>
struct LimitOf<std::vector<T>> : LimitOf<T> {};

namespace reflection_detail {
// `single`: the limits are floats, shown to a float's digits ("0.001", not "0.001000000047").
bool FailOutsideLimit(double value, double min, double max, LoadContext& ctx, bool single = false);
// Holds every number of `v` (a number, or arrays of them at any depth; anything else is left
// to the field's own loader) to [min, max], compared as floats when `single` so that a limit
// of 0.001f takes a written 0.001. The first outside fails naming its value as written.
bool WithinLimit(const ContentValue& v, double min, double max, bool single, LoadContext& ctx);
template <class N>
bool WithinLimit(const ContentValue& v, const Limit<N>& limit, LoadContext& ctx) {
  return WithinLimit(v, static_cast<double>(limit.Min), static_cast<double>(limit.Max), std::is_same_v<N, float>, ctx);
}
}  // namespace reflection_detail

template <class C, class T>
class LimitedField final : public FieldInfo {
 public:
  using Bound = Limit<typename LimitOf<T>::Type>;
  LimitedField(std::string name, T C::*member, Bound limit) : FieldInfo(std::move(name)), _member(member), _limit(limit) {}
  const char* TypeName() const override { return FieldTraits<T>::Name(); }
  bool Load(void* owner, const ContentValue& value, LoadContext& ctx) const override {
    using N = typename LimitOf<T>::Type;
    T loaded{};
    if constexpr (std::is_floating_point_v<N>) {
      // The written numbers first, before any is narrowed: 1e39 does not fit a float.
      if (!reflection_detail::WithinLimit(value, _limit, ctx) || !FieldTraits<T>::Load(value, loaded, ctx)) return false;
    } else {
      if (!FieldTraits<T>::Load(value, loaded, ctx)) return false;
      if (!(loaded >= _limit.Min && loaded <= _limit.Max))
        return reflection_detail::FailOutsideLimit(static_cast<double>(loaded), static_cast<double>(_limit.Min),
                                                   static_cast<double>(_limit.Max), ctx);
    }
    static_cast<C*>(owner)->*_member = loaded;
    return true;
  }
  void Copy(const void* source, void* target, CopyContext& ctx) const override {
    FieldTraits<T>::Copy(static_cast<const C*>(source)->*_member, static_cast<C*>(target)->*_member, ctx);
  }

 private:
  T C::*_member;
  Bound _limit;
};

// An argument of a call by name: from content (button bindings), from messages, or none.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

// Raised when a call by name passes an argument the method cannot take.
class BadCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace reflection_detail {
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<bool> {
  static const char* Name() { return "bool"; }
  static bool From(const MethodArg& a, bool& out) {
    if (auto p = std::get_if<bool>(&a)) return out = *p, true;
    return false;
  }
};
template <>
struct ArgTraits<int> {
  static const char* Name() { return "integer"; }
  static bool From(const MethodArg& a, int& out) {
    if (auto p = std::get_if<int>(&a)) return out = *p, true;
    return false;
  }
};
template <>
struct ArgTraits<float> {
  static const char* Name() { return "number"; }
  static bool From(const MethodArg& a, float& out) {
    if (auto p = std::get_if<float>(&a)) return out = *p, true;
    if (auto p = std::get_if<int>(&a)) return out = static_cast<float>(*p), true;
    return false;
  }
};
template <>
struct ArgTraits<std::string> {
  static const char* Name() { return "string"; }
  static bool From(const MethodArg& a, std::string& out) {
    if (auto p = std::get_if<std::string>(&a)) return out = *p, true;
    return false;
  }
};
template <class T>
struct ArgTraits<T*> {
  static const char* Name() { return "object"; }
  static bool From(const MethodArg& a, T*& out) {
    if (auto p = std::get_if<Object*>(&a)) {
      out = dynamic_cast<T*>(*p);
      return *p == nullptr || out != nullptr;
    }
    return false;
  }
};
}  // namespace reflection_detail

// An argument written in content (a button's click binding): null for none, or a boolean,
// a whole number, a number or a string.
template <>
struct FieldTraits<MethodArg> {
  static const char* Name() { return "argument"; }
  static bool Load(const ContentValue& v, MethodArg& out, LoadContext& ctx);
  static void Copy(const MethodArg& s, MethodArg& d, CopyContext&) { d = s; }
};

class MethodInfo {
 public:
  explicit MethodInfo(std::string name) : _name(std::move(name)) {}
  virtual ~MethodInfo() = default;
  const std::string& Name() const { return _name; }
  virtual bool TakesArgument() const = 0;
  virtual const char* ArgumentName() const = 0;
  // `owner` points at the object of the declaring class. A method without a parameter
  // ignores any argument; a method with one raises BadCallError on a missing or wrong one.
  virtual void Call(void* owner, const MethodArg& arg) const = 0;

 private:
  std::string _name;
};

template <class C, class M>
class MemberMethod;

template <class C>
class MemberMethod<C, void (C::*)()> final : public MethodInfo {
 public:
  MemberMethod(std::string name, void (C::*method)()) : MethodInfo(std::move(name)), _method(method) {}
  bool TakesArgument() const override { return false; }
  const char* ArgumentName() const override { return "nothing"; }
  void Call(void* owner, const MethodArg&) const override { (static_cast<C*>(owner)->*_method)(); }
  bool Is(void (C::*method)()) const { return method == _method; }

 private:
  void (C::*_method)();
};

template <class C, class A>
class MemberMethod<C, void (C::*)(A)> final : public MethodInfo {
  using Plain = std::remove_cvref_t<A>;

 public:
  MemberMethod(std::string name, void (C::*method)(A)) : MethodInfo(std::move(name)), _method(method) {}
  bool TakesArgument() const override { return true; }
  const char* ArgumentName() const override { return reflection_detail::ArgTraits<Plain>::Name(); }
  void Call(void* owner, const MethodArg& arg) const override {
    Plain value{};
    if (!reflection_detail::ArgTraits<Plain>::From(arg, value))
      throw BadCallError("method '" + Name() + "' takes " + ArgumentName());
    (static_cast<C*>(owner)->*_method)(value);
  }

 private:
  void (C::*_method)(A);
};

// ---------------------------------------------------------------------------------------
// Classes and records

// Bit per per-frame hook; a class only joins the host's lists for the hooks it overrides.
enum HookBits : uint32_t {
  HookUpdate = 1u << 0,
  HookLateUpdate = 1u << 1,
  HookFixedUpdate = 1u << 2,
  HookOverlay = 1u << 3,
};

class ClassInfo {
 public:
  std::string_view Name() const { return _name; }
  const ClassInfo* Base() const { return _base; }
  bool IsA(const ClassInfo& other) const;
  bool CanCreate() const { return static_cast<bool>(_create); }
  std::unique_ptr<Component> Create() const;
  uint32_t HookMask() const { return _hookMask; }
  const std::vector<const ClassInfo*>& Requires() const { return _requires; }

  // Searches this class, then its bases. `declaring` receives the class that declared it.
  const FieldInfo* FindField(std::string_view name, const ClassInfo** declaring = nullptr) const;
  const MethodInfo* FindMethod(std::string_view name, const ClassInfo** declaring = nullptr) const;
  // Every field, base classes first.
  void ForEachField(const std::function<void(const FieldInfo&, const ClassInfo&)>& fn) const;
  // "MaxHealth, Smoke" — for "unknown field" messages.
  std::string FieldNames() const;
  // Turns a component of this class (or a subclass) into a pointer to this class's part.
  void* Cast(Component* c) const { return _cast(c); }
  const void* Cast(const Component* c) const { return _cast(const_cast<Component*>(c)); }
  const std::vector<std::unique_ptr<MethodInfo>>& OwnMethods() const { return _methods; }

 private:
  template <class T>
  friend class ClassBuilder;
  friend class ClassRegistry;
  std::string _name;
  const ClassInfo* _base = nullptr;
  std::function<std::unique_ptr<Component>()> _create;
  void* (*_cast)(Component*) = nullptr;
  uint32_t _hookMask = 0;
  std::vector<const ClassInfo*> _requires;
  std::vector<std::unique_ptr<FieldInfo>> _fields;
  std::vector<std::unique_ptr<MethodInfo>> _methods;
};

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : _info(info) {}
  template <class T>
  ClassBuilder& Field(std::string name, T C::*member) {
    _info._fields.push_back(std::make_unique<MemberField<C, T>>(std::move(name), member));
    return *this;
  }
  template <class T>
  ClassBuilder& Field(std::string name, T C::*member, typename LimitedField<C, T>::Bound limit) {
    _info._fields.push_back(std::make_unique<LimitedField<C, T>>(std::move(name), member, limit));
    return *this;
  }
  template <class M>
  ClassBuilder& Method(std::string name, M method) {
    _info._methods.push_back(std::make_unique<MemberMethod<C, M>>(std::move(name), method));
    return *this;
  }
  // Components of class R are attached first whenever a C is attached without one.
  template <class R>
  ClassBuilder& Requires();

 private:
  ClassInfo& _info;
};

// Field list of a plain record (a struct inside a setting, like a pool entry).
template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<std::unique_ptr<FieldInfo>>& fields) : _fields(fields) {}
  template <class T>
  RecordBuilder& Field(std::string name, T R::*member) {
    _fields.push_back(std::make_unique<MemberField<R, T>>(std::move(name), member));
    return *this;
  }
  template <class T>
  RecordBuilder& Field(std::string name, T R::*member, typename LimitedField<R, T>::Bound limit) {
    _fields.push_back(std::make_unique<LimitedField<R, T>>(std::move(name), member, limit));
    return *this;
  }

 private:
  std::vector<std::unique_ptr<FieldInfo>>& _fields;
};

namespace reflection_detail {
bool LoadRecord(const ContentValue& v, void* record, const std::vector<std::unique_ptr<FieldInfo>>& fields,
                const char* typeName, LoadContext& ctx);
template <class R>
const std::vector<std::unique_ptr<FieldInfo>>& RecordFields() {
  static const auto fields = [] {
    std::vector<std::unique_ptr<FieldInfo>> f;
    RecordBuilder<R> b(f);
    R::Describe(b);
    return f;
  }();
  return fields;
}
}  // namespace reflection_detail

template <reflection_detail::Record R>
struct FieldTraits<R> {
  static const char* Name() { return "record"; }
  static bool Load(const ContentValue& v, R& out, LoadContext& ctx) {
    return reflection_detail::LoadRecord(v, &out, reflection_detail::RecordFields<R>(), Name(), ctx);
  }
  static void Copy(const R& s, R& d, CopyContext& ctx) {
    for (const auto& f : reflection_detail::RecordFields<R>()) f->Copy(&s, &d, ctx);
  }
};

class ClassRegistry {
 public:
  static const ClassInfo* Find(std::string_view name);
  template <class T>
  static const ClassInfo& Of();
  static std::vector<const ClassInfo*> All();

 private:
  static ClassInfo& Add(std::string_view name);
  template <class T>
  static ClassInfo& Build();
};
