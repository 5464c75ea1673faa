#pragma once
// The host: owns the scene, the template library and the persistent roots, runs the frame
// loop, and hosts routines and delayed calls. One Host exists at a time; it is one run of
// the application.
//
// One frame: input -> fixed steps due (component fixed steps, then each system's step, which
// for physics includes delivering contacts) -> start steps of newly enabled components ->
// every-frame steps -> routines, delayed calls and systems' after-update work (tweens) ->
// after-frame steps -> render -> overlay -> deferred destruction and scene changes.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"

struct HostOptions {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  float maxDeltaTime = 1.0f / 3.0f;
  // Folder that content file names (scenes, assets) are relative to.
  std::string contentRoot = "content";
};

// A facility that takes part in the frame loop (physics, input, tweens, rendering, audio).
class HostSystem {
 public:
  virtual ~HostSystem() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*step*/) {}
  virtual void OnAfterUpdate() {}
  virtual void OnRender() {}
  virtual void OnOverlay() {}
  // The host is ending: its objects go next, with their hooks, and no frame follows. A system
  // may then skip the work that only a later frame would read.
  virtual void OnHostEnding() {}
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& Current();
  static Host* CurrentOrNull();
  // Writes an error raised inside a hook or routine to the log; the frame goes on.
  static void ReportError(const Component* where, const char* hook, std::exception_ptr error);

  const HostOptions& Options() const { return _options; }
  Clock& GetClock() { return _clock; }
  const Clock& GetClock() const { return _clock; }

  // ---- the frame loop
  void RunFrame(double realDeltaSeconds);
  bool InFrame() const { return _inFrame; }
  // Tells every component the application quits; the driver stops after this frame.
  void Quit();
  bool QuitRequested() const { return _quitRequested; }
  bool OverlayEnabled() const { return _overlayEnabled; }
  void SetOverlayEnabled(bool on) { _overlayEnabled = on; }

  // ---- systems (owned by the host, destroyed after every object)
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto system = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *system;
    _systems.push_back(std::move(system));
    SystemsChanged();
    return ref;
  }
  // The first system that is a T. Game code asks for some systems many times a frame (the
  // input, the adverts), so each answer is kept until the systems change; kept and read
  // only on the thread that made the host (another thread searches the list itself).
  template <class T>
  T* GetSystem() const {
    const std::type_info* type = &typeid(T);
    const bool own = std::this_thread::get_id() == _thread;
    if (own)
      for (const FoundSystem& f : _foundSystems)
        if (f.type == type) return static_cast<T*>(f.system);
    T* found = nullptr;
    for (const auto& s : _systems)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    if (own) _foundSystems.push_back({type, found});
    return found;
  }
  // The running host's first system that is a T, or null. The answer is kept on each thread
  // until the host or its systems change: some are asked for many times a frame (the input on
  // every query), and even GetSystem's kept answers cost a search.
  template <class T>
  static T* FindSystem() {
    Host* host = CurrentOrNull();
    if (!host) return nullptr;
    thread_local uint64_t seen = 0;
    thread_local T* found = nullptr;
    const uint64_t version = host->_systemsVersion.load(std::memory_order_relaxed);
    if (seen != version) {
      found = host->GetSystem<T>();
      seen = version;
    }
    return found;
  }

  // ---- objects
  // A new active object with no components; a root of the scene when `parent` is null.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Copies `source` and its children with their components and settings. References inside
  // the copied hierarchy point at the copies. The copy is named "<name> (copy)", keeps the
  // source's own active flag and its world pose, and is a root unless `parent` is given.
  SceneObject* Instantiate(const SceneObject& source, SceneObject* parent = nullptr);
  // Removes at the end of the frame (at once when called outside a frame).
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Makes a root object survive scene changes.
  void MarkPersistent(SceneObject* root);

  // ---- the template library: stored objects that are only ever copied
  SceneObject* CreateTemplate(std::string name);
  SceneObject* FindTemplate(std::string_view name) const;
  const std::vector<std::unique_ptr<SceneObject>>& Templates() const { return _templates; }

  // ---- finding
  // By path from a root ("Canvas/StartView/Episode1"); only objects active in the hierarchy.
  SceneObject* Find(std::string_view path) const;
  // The same, active or not.
  SceneObject* FindAny(std::string_view path) const;
  // The first active object with the tag, in the order tags were given.
  SceneObject* FindWithTag(std::string_view tag) const;
  // Every active object with the tag; `out` is cleared first. Allocates only to grow `out`.
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
  // How many FindAllWithTag would find, kept as objects come and go: no search (a tag id
  // from FindTagId; 0 for -1 and the untagged).
  size_t CountWithTag(int tagId) const;
  template <class T>
  T* FindObjectOfType() const {
    for (const auto& root : _roots)
      if (T* t = root->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out) const {
    out.clear();
    for (const auto& root : _roots) root->GetComponentsInChildren(out);
  }
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }

  // ---- tags
  int TagId(std::string_view tag);             // interns the tag
  int FindTagId(std::string_view tag) const;   // -1 when no object ever had it
  const std::string& TagName(int id) const { return _tagNames[id]; }

  // ---- scenes
  // Loads a scene file (relative to the content root unless absolute) in place of the
  // current scene; persistent roots stay. A bad file leaves everything as it was and logs one
  // error. Inside a frame the change happens at the end of the frame.
  bool LoadScene(const std::string& file);
  // Destroys the scene's roots and templates; persistent roots stay.
  void UnloadScene();
  const std::string& SceneFile() const { return _sceneFile; }
  // Reads a file of one object entry (a level file; relative to the content root unless
  // absolute) and makes the object the last child of `parent`, with its own active flag
  // cleared when `inactive`. `check` (may be empty) looks at the object before it joins and
  // may refuse it with the reason. Null, with one error line naming the file, when the file
  // is bad or refused: nothing of it joins the scene.
  using ObjectCheck = std::function<bool(const SceneObject& object, std::string& why)>;
  SceneObject* LoadObject(const std::string& file, SceneObject& parent, bool inactive, const ObjectCheck& check = {});
  // The same from text; `name` stands for the file name in error lines.
  SceneObject* LoadObjectText(const std::string& text, const std::string& name, SceneObject& parent, bool inactive,
                              const ObjectCheck& check = {});
  // Raised after a scene has been loaded and activated.
  Event<> SceneLoaded;
  // Objects a scene file produced, not yet part of the scene (public so
  // that SceneLoader::LoadText can be fed from memory by fuzzers and tests).
  struct StagedScene {
    std::string file;
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<std::unique_ptr<SceneObject>> templates;
  };

  // ---- routines and delayed calls (components use these through their own methods)
  RoutineScheduler& Routines() { return _routines; }
  void InvokeLater(Component* target, std::string_view method, float delay);
  void CancelInvokes(const Component* target, std::string_view method = {});
  // Room for `more` calls waiting at once beyond those waiting now, so that asking for them
  // in play takes no memory.
  void ReserveCalls(size_t more) {
    _calls.reserve(_calls.size() + more);
    _dueCalls.reserve(_calls.capacity());
  }
  // Room in the per-frame hook lists for every component there is, active or not, so that
  // activating them in play (pooled copies handed out) takes no memory.
  void ReserveFrameLists();
  bool IsInvoking(const Component* target, std::string_view method = {}) const;

  // ---- lifecycle, used by SceneObject and Component
  void SetObjectActive(SceneObject& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled);
  Component* AttachComponent(SceneObject& object, const ClassInfo& cls);
  void Reparent(SceneObject& object, SceneObject* parent, bool keepWorldPose);

 private:
  friend class SceneLoader;
  friend class SceneObject;
  struct PendingCall {
    Ref<Component> target;
    const MethodInfo* method;
    const ClassInfo* declaring;
    double due;
    uint64_t since;
    uint64_t sequence;
    bool cancelled;
  };

  void PropagateActive(SceneObject& object, bool active);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c, bool objectDeactivated);
  void CreateComponent(Component& c);
  void JoinFrameLists(Component& c);
  void LeaveFrameLists(Component& c);
  void RunHookList(int hook);
  void RunStarts();
  void RunDelayedCalls();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void ForgetObject(SceneObject& object);
  std::vector<std::unique_ptr<SceneObject>>& ContainerOf(SceneObject& object);
  std::unique_ptr<SceneObject> Detach(SceneObject& object);
  // Destroys the objects given, in order, with their hooks; then takes every one out of its
  // container in one pass a container, so a scene of n objects goes in O(n), not O(n^2).
  void DestroyAll(const std::vector<Ref<SceneObject>>& objects);
  void RunDestroyHooks(SceneObject& object);
  // Tag lists keep their order (finding by tag returns the first given); leaving one is O(1)
  // and leaves a hole, and a list is closed up once half of it is holes.
  void ListTag(SceneObject& object);
  void UnlistTag(SceneObject& object);
  // What finding by tag looks at changes only through these two and the two above, which keep
  // each tag's count of objects it finds.
  static bool Findable(const SceneObject& o) { return o._tagSlot >= 0 && o._activeInHierarchy && !o._destroyPending; }
  void SetActiveInHierarchy(SceneObject& object, bool active);
  void MarkDestroyPending(SceneObject& object);
  SceneObject* FindIn(std::string_view path, bool activeOnly) const;
  void CommitScene(StagedScene& staged);
  SceneObject* Adopt(std::unique_ptr<SceneObject> object, SceneObject& parent, bool inactive, const ObjectCheck& check);
  void CompactFrameLists();
  void ForEachObject(SceneObject& object, const std::function<void(SceneObject&)>& fn);
  void RegisterTags(SceneObject& object);
  std::unique_ptr<SceneObject> CloneTree(const SceneObject& source, CopyContext& ctx,
                                         std::vector<std::pair<const Component*, Component*>>& pairs);

  HostOptions _options;
  Clock _clock;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<HostSystem>> _systems;
  // What GetSystem found for each type asked for (null: none), until the systems change.
  struct FoundSystem {
    const std::type_info* type;
    HostSystem* system;
  };
  mutable std::vector<FoundSystem> _foundSystems;
  // Unique among every host's systems ever (a new host may reuse a gone one's address).
  std::atomic<uint64_t> _systemsVersion{0};
  void SystemsChanged();
  std::thread::id _thread = std::this_thread::get_id();
  std::vector<std::unique_ptr<SceneObject>> _roots;       // the scene and the persistent roots
  std::vector<std::unique_ptr<SceneObject>> _templates;
  std::vector<std::string> _tagNames;
  std::vector<std::vector<SceneObject*>> _tagged;         // per tag, in the order tags were given; nulls are holes
  std::vector<size_t> _taggedHoles;                       // per tag
  std::vector<size_t> _taggedFindable;                    // per tag: listed, active, not being destroyed
  std::vector<Component*> _frameLists[4];                 // per HookBits bit; nulls compacted
  bool _frameListsDirty = false;
  std::vector<Component*> _startQueue;
  std::vector<PendingCall> _calls;
  std::vector<size_t> _dueCalls;  // RunDelayedCalls' list, kept for its room
  uint64_t _callSequence = 0;
  std::vector<Ref<SceneObject>> _destroyObjects;
  std::vector<Ref<Component>> _destroyComponents;
  std::unique_ptr<StagedScene> _pendingScene;
  std::string _sceneFile;
  double _fixedAccumulator = 0;
  bool _inFrame = false;
  bool _quitRequested = false;
  bool _overlayEnabled = false;
};
