#pragma once
// Components that exist once per application and create themselves on first use, on an
// object of their own under the persistent root "AutoSingletons". No scene places them.
#include <stdexcept>
#include <string>

#include "platform/core/Host.h"
#include "platform/core/RunStatic.h"

// Raised on the two misuses: a creation that asks for its own instance, and a component of
// this kind attached to a scene object by hand.
class AutoSingletonError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

template <class T>
class AutoSingleton : public Behaviour {
 public:
  static constexpr const char* RootObjectName = "AutoSingletons";

  // The instance, created on the first request; null once the application quits if none was
  // made before.
  static T* Instance() {
    if (_instance->Get() || !IsRunning()) return _instance->Get();
    if (*_isInstantiating) {
      const std::string n = T::ClassName;
      throw AutoSingletonError(n + ".Instance was requested while " + n + " is being created: the creation hook of " +
                               n + " requests its own instance, which would create it recursively");
    }
    _isInstantiating = true;
    _instance = GetInstance();
    return _instance->Get();
  }
  // False once the application has begun to quit: told to every instance, and read from the
  // host too, so that a class never created before the quit creates nothing after it.
  static bool IsRunning() {
    Host* host = Host::CurrentOrNull();
    return *_isRunning && host && !host->QuitRequested();
  }

  // The hand-attachment check: only a self-created instance may start.
  void OnStart() override {
    if (!_instance->Get())
      throw AutoSingletonError(std::string("The script ") + T::ClassName +
                               " creates itself on first use and must not be attached to a scene object by hand");
  }
  void OnQuit() override { _isRunning = false; }

 private:
  static T* GetInstance() {
    Host& host = Host::Current();
    SceneObject* root = host.Find(RootObjectName);
    if (!root) {
      root = host.CreateObject(RootObjectName);
      host.MarkPersistent(root);
    }
    SceneObject* object = host.Find(std::string(RootObjectName) + "/" + T::ClassName);
    if (!object) object = host.CreateObject(T::ClassName, root);
    _sceneObject = Ref<SceneObject>(object);
    return dynamic_cast<T*>(object->AddComponent(ClassRegistry::Of<T>()));
  }

  static inline RunStatic<Ref<T>> _instance{};
  static inline RunStatic<Ref<SceneObject>> _sceneObject{};
  static inline RunStatic<bool> _isInstantiating{false};  // set when creation begins, never cleared
  static inline RunStatic<bool> _isRunning{true};
};
