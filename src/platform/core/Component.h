#pragma once
// Components: the units of behaviour attached to scene objects. The host calls their hooks;
// a class only joins the host's per-frame lists for the per-frame hooks it overrides.
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

class SceneObject;

class Component : public Object {
 public:
  static constexpr const char* ClassName = "Component";

  Component() = default;
  ~Component() override;

  SceneObject& Owner() const { return *_owner; }
  const ClassInfo& Class() const { return *_class; }
  std::string LogName() const override;  // "Health on 'Tower/Brick3'"

  // Plain components are always enabled; behaviours have a flag of their own.
  bool Enabled() const { return _enabled; }
  // Enabled, and its object active in the hierarchy: the hooks are being called.
  bool IsActiveAndEnabled() const { return _live; }
  bool IsDestroyed() const { return _destroyed; }

  template <class T>
  T* GetComponent() const;

  // ---- hooks
  virtual void OnCreate() {}       // once, when first on an active object
  virtual void OnEnable() {}       // each time it becomes active and enabled
  virtual void OnDisable() {}      // each time it stops being so
  virtual void OnStart() {}        // once, before its first frame
  virtual void OnUpdate() {}       // every frame
  virtual void OnLateUpdate() {}   // every frame, after the updates, routines and tweens
  virtual void OnFixedUpdate() {}  // every physics step, before the world steps
  virtual void OnQuit() {}         // when the application quits
  virtual void OnDrawOverlay() {}  // the editor overlay, when it is shown
  virtual void OnDestroy() {}      // before it is freed

  // ---- routines (stopped when the object is deactivated or destroyed)
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // ---- delayed calls by name (survive deactivation; cancelled explicitly)
  // Calls this component's parameterless method `method` after `delay` seconds of game time.
  void Invoke(std::string_view method, float delay);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

 protected:
  void SetEnabledFlag(bool enabled);

 private:
  friend class Host;
  friend class SceneObject;
  friend class SceneLoader;
  SceneObject* _owner = nullptr;
  const ClassInfo* _class = nullptr;
  bool _enabled = true;
  bool _created = false;  // OnCreate has run
  bool _started = false;  // OnStart has run
  bool _live = false;     // OnEnable has run without a matching OnDisable
  bool _destroyed = false;
  int32_t _hookSlots[4] = {-1, -1, -1, -1};
  int32_t _startSlot = -1;
};

// A component with an enabled flag that game code and content may switch.
class Behaviour : public Component {
 public:
  static constexpr const char* ClassName = "Behaviour";
  using Base = Component;
  void SetEnabled(bool enabled) { SetEnabledFlag(enabled); }
};

// ---------------------------------------------------------------------------------------
// Registration. ClassRegistry::Of<T>() describes T on first use; layers also register their
// classes up front so that content can name them.

namespace reflection_detail {
template <class T>
concept Describable = requires(ClassBuilder<T>& b) { T::Describe(b); };
template <class T>
concept HasBase = requires { typename T::Base; };

template <class T>
uint32_t HookMaskOf() {
  uint32_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnUpdate), decltype(&Component::OnUpdate)>) mask |= HookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), decltype(&Component::OnLateUpdate)>) mask |= HookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), decltype(&Component::OnFixedUpdate)>) mask |= HookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnDrawOverlay), decltype(&Component::OnDrawOverlay)>) mask |= HookOverlay;
  return mask;
}
}  // namespace reflection_detail

template <class T>
const ClassInfo& ClassRegistry::Of() {
  static ClassInfo& info = Build<T>();
  return info;
}

template <class T>
ClassInfo& ClassRegistry::Build() {
  static_assert(std::is_base_of_v<Component, T>, "only components are registered classes");
  const ClassInfo* base = nullptr;
  if constexpr (reflection_detail::HasBase<T>) base = &Of<typename T::Base>();
  ClassInfo& info = Add(T::ClassName);
  info._base = base;
  info._cast = [](Component* c) -> void* { return static_cast<T*>(c); };
  info._hookMask = reflection_detail::HookMaskOf<T>();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    info._create = [] { return std::unique_ptr<Component>(new T()); };
  }
  if constexpr (reflection_detail::Describable<T>) {
    ClassBuilder<T> builder(info);
    T::Describe(builder);
  }
  return info;
}

template <class C>
template <class R>
ClassBuilder<C>& ClassBuilder<C>::Requires() {
  _info._requires.push_back(&ClassRegistry::Of<R>());
  return *this;
}

// Ref fields name a scene object, or an object carrying the component class wanted.
template <class T>
struct FieldTraits<Ref<T>> {
  static const char* Name() {
    if constexpr (std::is_same_v<T, SceneObject>) return "object path";
    else return T::ClassName;
  }
  static bool Load(const ContentValue& v, Ref<T>& out, LoadContext& ctx) {
    const ClassInfo* wanted = nullptr;
    if constexpr (!std::is_same_v<T, SceneObject>) wanted = &ClassRegistry::Of<T>();
    return reflection_detail::LoadRef(v, wanted, &out, &Assign, ctx);
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext& ctx) {
    T* target = s.Get();
    d = target ? static_cast<T*>(ctx.Map(target)) : s;
  }

 private:
  static void Assign(void* field, Object* target) {
    if constexpr (std::is_same_v<T, SceneObject>) *static_cast<Ref<T>*>(field) = static_cast<T*>(target);
    else *static_cast<Ref<T>*>(field) = dynamic_cast<T*>(target);
  }
};
