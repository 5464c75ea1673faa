#include "platform/core/Host.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneLoader.h"

namespace {
// Set by the constructor and cleared by the destructor; static helpers such as Time::Now reach the
// running host through it.
Host* g_host = nullptr;

// Calls one hook of a component; an error inside it is logged and the frame goes on.
template <class F>
void Guarded(Component& c, const char* hook, F&& call) {
  // The component must still exist when the hook returns, because a caught error is reported under
  // its LogName.
  try {
    call();
  } catch (...) {
    Host::ReportError(&c, hook, std::current_exception());
  }
}

// This order is shared by HookIndex, the switch in RunHookList, _frameLists and _hookSlots.
// JoinFrameLists also tests mask bit 1 << h for the same h, so a new hook has to be added in each
// of these places.
constexpr const char* HookNames[4] = {"OnUpdate", "OnLateUpdate", "OnFixedUpdate", "OnDrawOverlay"};
constexpr int HookIndex(HookBits bit) {
  return bit == HookUpdate ? 0 : bit == HookLateUpdate ? 1 : bit == HookFixedUpdate ? 2 : 3;
}
}  // namespace

const Clock& Time::Now() { return Host::Current().GetClock(); }
void Time::SetTargetFrameRate(int fps) { Host::Current().GetClock().SetTargetFrameRate(fps); }

Host::Host(HostOptions options) : _options(std::move(options)) {
  assert(!g_host && "one Host at a time");
  g_host = this;
  RunStaticBase::ResetAll();
  Random::Seed(_options.seed);
  _clock.SetFixedDeltaTime(_options.fixedDeltaTime);
  _clock.SetMaxDeltaTime(_options.maxDeltaTime);
  _tagNames.push_back("Untagged");
  _tagged.emplace_back();
  _taggedHoles.push_back(0);
  _taggedFindable.push_back(0);
  SystemsChanged();
}

void Host::SystemsChanged() {
  static std::atomic<uint64_t> versions{0};
  _foundSystems.clear();
  _systemsVersion.store(++versions, std::memory_order_relaxed);
}

Host::~Host() {
  // Objects go first, with their hooks, while the systems they may talk to still exist; the
  // last made first. Hooks may make objects of their own, which go in the next round.
  for (const auto& system : _systems) system->OnHostEnding();
  for (auto* container : {&_roots, &_templates}) {
    while (!container->empty()) {
      std::vector<Ref<SceneObject>> doomed;
      doomed.reserve(container->size());
      for (auto it = container->rbegin(); it != container->rend(); ++it) doomed.emplace_back(it->get());
      DestroyAll(doomed);
    }
  }
  _routines.Clear();
  _calls.clear();
  // A system going may still ask for the ones before it, never for itself or those gone.
  while (!_systems.empty()) {
    SystemsChanged();
    _systems.pop_back();
  }
  SystemsChanged();
  g_host = nullptr;
}

Host& Host::Current() {
  assert(g_host && "no Host is running");
  return *g_host;
}

Host* Host::CurrentOrNull() { return g_host; }

void Host::ReportError(const Component* where, const char* hook, std::exception_ptr error) {
  std::string what;
  // Rethrowing is the way to learn the type behind an exception_ptr; a std::exception brings its
  // message, anything else gets a fixed text.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an unknown error";
  }
  std::string who = where ? where->LogName() : std::string("a destroyed component");
  Log::Error("HOST: [" + who + "] error in " + hook + ": " + what);
}

// ---------------------------------------------------------------------------------------
// The frame loop

void Host::RunFrame(double realDeltaSeconds) {
  // While this is set, Destroy and LoadScene queue their work for the end of the frame, so that
  // hooks do not free objects that a loop below is still using.
  _inFrame = true;
  _clock.BeginFrame(realDeltaSeconds);
  const uint64_t frame = _clock.FrameCount();
  _routines.SetNow(frame, _clock.Time(), _clock.RealTime());

  // A std::exception thrown by one system is logged and the next system still runs. The loop goes
  // by index, so the list may grow during a call.
  auto eachSystem = [this](const char* what, auto&& fn) {
    for (size_t i = 0; i < _systems.size(); ++i) {
      try {
        fn(*_systems[i]);
      } catch (const std::exception& e) {
        Log::Error(std::string("HOST: error in a system's ") + what + ": " + e.what());
      }
    }
  };

  eachSystem("input", [](HostSystem& s) { s.OnInput(); });

  const float step = _clock.FixedDeltaTime();
  // Time left over is carried to the next frame. With a step of 0.02 and frames of 0.05, the first
  // frame runs two steps and keeps 0.01; the second starts from 0.06 and runs three.
  _fixedAccumulator += _clock.DeltaTime();
  // The nanosecond keeps a frame time equal to the step from losing a step to rounding.
  while (_fixedAccumulator + 1e-9 >= step) {
    _fixedAccumulator -= step;
    RunHookList(HookIndex(HookFixedUpdate));
    eachSystem("fixed step", [step](HostSystem& s) { s.OnFixedStep(step); });
  }

  // Starts come before the updates, so a component gets OnStart and its first OnUpdate in the same
  // frame. One first enabled during OnUpdate or later waits for this pass in the next frame.
  RunStarts();
  RunHookList(HookIndex(HookUpdate));
  _routines.Tick(frame, _clock.Time(), _clock.RealTime());
  RunDelayedCalls();
  eachSystem("after-update", [](HostSystem& s) { s.OnAfterUpdate(); });
  RunHookList(HookIndex(HookLateUpdate));
  eachSystem("render", [](HostSystem& s) { s.OnRender(); });
  if (_overlayEnabled) {
    RunHookList(HookIndex(HookOverlay));
    eachSystem("overlay", [](HostSystem& s) { s.OnOverlay(); });
  }

  // End of frame: deferred destruction, then a requested scene change.
  for (size_t i = 0; i < _destroyComponents.size(); ++i)
    if (Component* c = _destroyComponents[i].Get()) DestroyComponentNow(*c);
  // The loop above rereads the size, so components destroyed by those hooks went as well. A
  // component that the object hooks below ask to destroy stays queued until the next frame ends.
  _destroyComponents.clear();
  while (!_destroyObjects.empty()) {  // hooks may ask for more; it goes in this frame too
    std::vector<Ref<SceneObject>> doomed;
    doomed.swap(_destroyObjects);
    DestroyAll(doomed);
  }
  if (_pendingScene) {
    // Taken out of _pendingScene before the commit, so that a hook of the new scene may request
    // another scene; that one waits for the end of the next frame.
    auto staged = std::move(_pendingScene);
    CommitScene(*staged);
  }
  // Packing moves components to new indexes, so it waits until no hook list is being walked.
  CompactFrameLists();
  _inFrame = false;
}

void Host::RunHookList(int hook) {
  auto& list = _frameLists[hook];
  const size_t count = list.size();  // components that join now start next frame
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // A component disabled earlier in this same pass has had its slot nulled by LeaveFrameLists.
    if (!c) continue;
    Guarded(*c, HookNames[hook], [c, hook] {
      switch (hook) {
        case 0: c->OnUpdate(); break;
        case 1: c->OnLateUpdate(); break;
        case 2: c->OnFixedUpdate(); break;
        default: c->OnDrawOverlay(); break;
      }
    });
  }
}

void Host::RunStarts() {
  // Starts that enable more components run those starts in the same pass.
  for (size_t i = 0; i < _startQueue.size(); ++i) {
    Component* c = _startQueue[i];
    if (!c) continue;
    // The slot is given up and _started set before the hook runs. If OnStart disables and
    // re-enables its own component, EnableComponent then joins the frame lists instead of queueing
    // a second start. An error in OnStart does not bring it back either.
    _startQueue[i] = nullptr;
    c->_startSlot = -1;
    c->_started = true;
    Guarded(*c, "OnStart", [c] { c->OnStart(); });
    if (c->_live) JoinFrameLists(*c);
  }
  _startQueue.clear();
}

// Each component remembers its index per list, with -1 for not listed, so that leaving needs no
// search. The test on the slot makes a second call harmless: after an OnStart that toggled the
// component, RunStarts calls this again and nothing is added twice.
void Host::JoinFrameLists(Component& c) {
  const uint32_t mask = c._class->HookMask();
  for (int h = 0; h < 4; ++h) {
    if (!(mask & (1u << h)) || c._hookSlots[h] >= 0) continue;
    c._hookSlots[h] = static_cast<int32_t>(_frameLists[h].size());
    _frameLists[h].push_back(&c);
  }
}

void Host::LeaveFrameLists(Component& c) {
  for (int h = 0; h < 4; ++h) {
    if (c._hookSlots[h] < 0) continue;
    // Nulled rather than erased, because erasing would shift the components behind it, make their
    // stored indexes wrong and cause a running RunHookList to skip one.
    _frameLists[h][c._hookSlots[h]] = nullptr;
    c._hookSlots[h] = -1;
    _frameListsDirty = true;
  }
  if (c._startSlot >= 0) {
    _startQueue[c._startSlot] = nullptr;
    c._startSlot = -1;
  }
}

void Host::ReserveFrameLists() {
  size_t hooked[4] = {};
  auto count = [&hooked](const SceneObject& o, auto& self) -> void {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      const uint32_t mask = o.ComponentAt(i)->_class->HookMask();
      for (int h = 0; h < 4; ++h) hooked[h] += (mask >> h) & 1u;
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) self(*o.Child(i), self);
  };
  for (const auto& root : _roots) count(*root, count);
  // Twice as many: one that leaves and comes back within a frame holds two places until the
  // list is compacted.
  for (int h = 0; h < 4; ++h) _frameLists[h].reserve(2 * hooked[h]);
}

// Packs each list in order and rewrites the stored indexes. From [A, null, B], B moves from 2 to
// 1, its slot becomes 1 and the list shrinks to two entries.
void Host::CompactFrameLists() {
  if (!_frameListsDirty) return;
  _frameListsDirty = false;
  for (int h = 0; h < 4; ++h) {
    auto& list = _frameLists[h];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[i]->_hookSlots[h] = static_cast<int32_t>(out);
      list[out++] = list[i];
    }
    list.resize(out);
  }
}

void Host::Quit() {
  // Raises the flag and tells the components; nothing is destroyed here. Whoever drives the frames
  // has to look at the flag and stop. OnQuit also reaches components that are now disabled,
  // provided their OnCreate has run.
  _quitRequested = true;
  for (size_t i = 0; i < _roots.size(); ++i) {
    ForEachObject(*_roots[i], [](SceneObject& o) {
      for (size_t k = 0; k < o._components.size(); ++k) {
        Component& c = *o._components[k];
        if (c._created && !c._destroyed) Guarded(c, "OnQuit", [&c] { c.OnQuit(); });
      }
    });
  }
}

// Visits a parent before its children. The size is read again at each step, so children that fn
// appends are visited too.
void Host::ForEachObject(SceneObject& object, const std::function<void(SceneObject&)>& fn) {
  fn(object);
  for (size_t i = 0; i < object._children.size(); ++i) ForEachObject(*object._children[i], fn);
}

// ---------------------------------------------------------------------------------------
// Activation

void Host::SetObjectActive(SceneObject& object, bool active) {
  if (object._activeSelf == active) return;
  object._activeSelf = active;
  // A template or an object about to be destroyed only records the switch; no hooks run for it.
  if (object._isTemplate || object._destroyPending) return;
  // _activeSelf is the object's own switch, _activeInHierarchy the combined result. Switching on a
  // child of an inactive parent gives true && false, so nothing runs until the parent is switched
  // on and PropagateActive comes down to the child.
  bool parentActive = object._parent ? object._parent->_activeInHierarchy : true;
  bool now = active && parentActive;
  if (now != object._activeInHierarchy) PropagateActive(object, now);
}

void Host::PropagateActive(SceneObject& object, bool active) {
  SetActiveInHierarchy(object, active);
  // Hooks may switch this object again; whoever did so has handled the rest of the subtree.
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (c._destroyed) continue;
    if (active) {
      if (!c._created) CreateComponent(c);
      if (object._activeInHierarchy != active) return;
      if (c._enabled && !c._live) EnableComponent(c);
    } else {
      DisableComponent(c, true);
    }
    if (object._activeInHierarchy != active) return;
  }
  for (size_t i = 0; i < object._children.size(); ++i) {
    SceneObject& child = *object._children[i];
    if (child._activeSelf && child._activeInHierarchy != active) PropagateActive(child, active);
    if (object._activeInHierarchy != active) return;
  }
}

void Host::CreateComponent(Component& c) {
  // Marked before the call, so that OnCreate runs at most once even when it throws or switches its
  // own object off and on.
  c._created = true;
  Guarded(c, "OnCreate", [&c] { c.OnCreate(); });
}

void Host::EnableComponent(Component& c) {
  c._live = true;
  Guarded(c, "OnEnable", [&c] { c.OnEnable(); });
  if (!c._live) return;  // disabled from its own OnEnable
  // After its first start a component goes straight back into the frame lists. One disabled before
  // it started has lost its queue slot and is queued again here, so OnStart still comes once.
  if (c._started) {
    JoinFrameLists(c);
  } else if (c._startSlot < 0) {
    c._startSlot = static_cast<int32_t>(_startQueue.size());
    _startQueue.push_back(&c);
  }
}

void Host::DisableComponent(Component& c, bool objectDeactivated) {
  // Routines end when the object goes inactive or the component is destroyed, but keep running
  // when just the component is disabled. This stands before the _live test so that routines of an
  // already disabled component end too.
  if (objectDeactivated) _routines.StopAll(&c);
  if (!c._live) return;
  // The component leaves the lists before OnDisable, so a hook that enables it again gets fresh
  // slots that nothing afterwards removes.
  c._live = false;
  LeaveFrameLists(c);
  Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Host::SetComponentEnabled(Component& c, bool enabled) {
  if (c._enabled == enabled) return;
  c._enabled = enabled;
  // With the object inactive or OnCreate still to come, storing the flag is enough;
  // PropagateActive reads it when the object becomes active.
  if (c._destroyed || !c._owner->_activeInHierarchy || !c._created) return;
  if (enabled && !c._live) EnableComponent(c);
  else if (!enabled) DisableComponent(c, false);
}

Component* Host::AttachComponent(SceneObject& object, const ClassInfo& cls) {
  if (!cls.CanCreate()) {
    Log::Error("HOST: cannot attach " + std::string(cls.Name()) + " to " + object.LogName() +
               ": the class cannot be created");
    return nullptr;
  }
  // Required classes are attached first, so that the new component's OnCreate can find them. This
  // recurses through their own requirements, so classes must not require each other in a circle.
  for (const ClassInfo* required : cls.Requires())
    if (!object.GetComponent(*required)) AttachComponent(object, *required);
  auto owned = cls.Create();
  Component* c = owned.get();
  c->_owner = &object;
  c->_class = &cls;
  object._components.push_back(std::move(owned));
  if (object._activeInHierarchy) {
    CreateComponent(*c);
    // OnCreate may have enabled, disabled or destroyed the component or switched the object off,
    // so each condition is read afresh.
    if (c->_enabled && !c->_live && !c->_destroyed && object._activeInHierarchy) EnableComponent(*c);
  }
  return c;
}

// ---------------------------------------------------------------------------------------
// Objects

SceneObject* Host::CreateObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
  SceneObject* o = owned.get();
  if (parent) {
    o->_parent = parent;
    o->_isTemplate = parent->_isTemplate;
    // Children of a template are templates too and start inactive, which keeps hooks from running
    // on them.
    o->_activeInHierarchy = !o->_isTemplate && parent->_activeInHierarchy;
    parent->_children.push_back(std::move(owned));
  } else {
    o->_activeInHierarchy = true;
    _roots.push_back(std::move(owned));
  }
  return o;
}

SceneObject* Host::CreateTemplate(std::string name) {
  std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
  owned->_isTemplate = true;
  _templates.push_back(std::move(owned));
  return _templates.back().get();
}

SceneObject* Host::FindTemplate(std::string_view name) const {
  for (const auto& t : _templates)
    if (t->_name == name && !t->_destroyPending) return t.get();
  return nullptr;
}

// Builds the bare copy of a subtree: objects, poses and default-made components, with no settings
// copied and no hooks run. It fills ctx.map with source-to-copy addresses and pairs with the
// components whose fields Instantiate copies next. Parts already marked for destruction are left
// out of both.
std::unique_ptr<SceneObject> Host::CloneTree(const SceneObject& source, CopyContext& ctx,
                                             std::vector<std::pair<const Component*, Component*>>& pairs) {
  std::unique_ptr<SceneObject> copy(new SceneObject(source._name));
  copy->_tag = source._tag;
  copy->_layer = source._layer;
  copy->_activeSelf = source._activeSelf;
  copy->_localPosition = source._localPosition;
  copy->_localRotation = source._localRotation;
  copy->_localScale = source._localScale;
  ctx.map[&source] = copy.get();
  for (const auto& sc : source._components) {
    if (sc->_destroyed || !sc->_class->CanCreate()) continue;
    auto dc = sc->_class->Create();
    dc->_owner = copy.get();
    dc->_class = sc->_class;
    dc->_enabled = sc->_enabled;
    ctx.map[sc.get()] = dc.get();
    pairs.emplace_back(sc.get(), dc.get());
    copy->_components.push_back(std::move(dc));
  }
  for (const auto& child : source._children) {
    if (child->_destroyPending) continue;
    auto c = CloneTree(*child, ctx, pairs);
    c->_parent = copy.get();
    copy->_children.push_back(std::move(c));
  }
  return copy;
}

SceneObject* Host::Instantiate(const SceneObject& source, SceneObject* parent) {
  CopyContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // The world pose is read here and applied once the copy has its parent, so the copy stands where
  // the source stands. Without rotation or scale, a source at world x 12 copied under a parent at
  // x 5 ends up at local x 7.
  const Vec3 position = source.Position();
  const Quat rotation = source.Rotation();
  const Vec3 scale = source.LossyScale();
  std::unique_ptr<SceneObject> owned = CloneTree(source, ctx, pairs);
  // Settings are copied once every copy exists, so references inside the tree can follow.
  // Plain names, not a structured binding: clang 14 (the fuzz build) cannot capture those.
  for (const auto& pair : pairs) {
    const Component* from = pair.first;
    Component* to = pair.second;
    from->_class->ForEachField([&](const FieldInfo& f, const ClassInfo& declaring) {
      // A field may belong to a base class, so both components are cast to the class that declares
      // it before its value is copied.
      f.Copy(declaring.Cast(from), declaring.Cast(to), ctx);
    });
  }
  SceneObject* copy = owned.get();
  copy->_name += " (copy)";
  const bool isTemplate = parent && parent->_isTemplate;
  if (isTemplate) ForEachObject(*copy, [](SceneObject& o) { o._isTemplate = true; });
  if (parent) {
    copy->_parent = parent;
    parent->_children.push_back(std::move(owned));
  } else {
    _roots.push_back(std::move(owned));
  }
  copy->SetPosition(position);
  copy->SetRotation(rotation);
  copy->SetLossyScale(scale);
  // Activation comes last, so that OnCreate and OnEnable see finished settings, pose and parent. A
  // copy placed under a template stays untagged and inactive.
  if (!isTemplate) {
    RegisterTags(*copy);
    bool parentActive = parent ? parent->_activeInHierarchy : true;
    if (copy->_activeSelf && parentActive) PropagateActive(*copy, true);
  }
  return copy;
}

void Host::RegisterTags(SceneObject& object) {
  ForEachObject(object, [this](SceneObject& o) { ListTag(o); });
}

void Host::ListTag(SceneObject& o) {
  if (o._tag == 0 || o._tagSlot >= 0 || o._isTemplate) return;
  auto& list = _tagged[o._tag];
  o._tagSlot = static_cast<int32_t>(list.size());
  list.push_back(&o);
  if (Findable(o)) ++_taggedFindable[o._tag];
}

void Host::SetActiveInHierarchy(SceneObject& o, bool active) {
  const bool was = Findable(o);
  o._activeInHierarchy = active;
  if (Findable(o) != was) was ? --_taggedFindable[o._tag] : ++_taggedFindable[o._tag];
}

void Host::MarkDestroyPending(SceneObject& o) {
  if (Findable(o)) --_taggedFindable[o._tag];
  o._destroyPending = true;
}

void Host::UnlistTag(SceneObject& o) {
  if (o._tagSlot < 0) return;
  if (Findable(o)) --_taggedFindable[o._tag];
  auto& list = _tagged[o._tag];
  list[static_cast<size_t>(o._tagSlot)] = nullptr;
  o._tagSlot = -1;
  size_t& holes = _taggedHoles[o._tag];
  if (++holes * 2 < list.size() + 1) return;
  size_t out = 0;
  for (SceneObject* t : list) {
    if (!t) continue;
    t->_tagSlot = static_cast<int32_t>(out);
    list[out++] = t;
  }
  list.resize(out);
  holes = 0;
}

void Host::Destroy(SceneObject* object) {
  if (!object || object->_destroyPending) return;
  if (!_inFrame) {
    DestroyNow(*object);
    return;
  }
  MarkDestroyPending(*object);
  _destroyObjects.emplace_back(object);
}

void Host::Destroy(Component* component) {
  if (!component || component->_destroyed) return;
  if (!_inFrame) {
    DestroyComponentNow(*component);
    return;
  }
  // The component keeps its places in the frame lists until the end of the frame, so its later
  // hooks in this frame still run.
  component->_destroyed = true;
  _destroyComponents.emplace_back(component);
}

void Host::DestroyNow(SceneObject& object) {
  RunDestroyHooks(object);
  std::unique_ptr<SceneObject> owned = Detach(object);
  owned.reset();  // frees the subtree; every Ref to it now reads as destroyed
}

void Host::RunDestroyHooks(SceneObject& object) {
  if (object._dying) return;
  if (object._activeInHierarchy) PropagateActive(object, false);
  MarkDestroyPending(object);
  // Parts of the tree whose hooks already ran (destroyed earlier in the same batch) are not
  // told twice.
  std::vector<SceneObject*> tree;
  std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
    if (o._dying) return;
    tree.push_back(&o);
    for (const auto& child : o._children) collect(*child);
  };
  collect(object);
  for (SceneObject* o : tree) {
    MarkDestroyPending(*o);
    for (size_t i = 0; i < o->_components.size(); ++i) {
      Component& c = *o->_components[i];
      DisableComponent(c, true);
      if (c._created) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
      c._destroyed = true;
      LeaveFrameLists(c);
    }
  }
  for (SceneObject* o : tree) {
    ForgetObject(*o);
    o->_dying = true;
  }
  object.MoveWatchesFromAncestors(false);  // a watcher that did not let go
}

void Host::DestroyAll(const std::vector<Ref<SceneObject>>& objects) {
  if (objects.size() == 1) {
    if (SceneObject* o = objects[0].Get()) DestroyNow(*o);
    return;
  }
  // The hooks, in order. A hook may destroy or make other objects meanwhile.
  std::vector<Ref<SceneObject>> doomed;
  doomed.reserve(objects.size());
  for (const auto& ref : objects) {
    SceneObject* o = ref.Get();
    if (!o || o->_dying) continue;
    RunDestroyHooks(*o);
    doomed.emplace_back(o);
  }
  // Out of their containers: each container once, keeping the order of what stays. What goes
  // is freed after every container is whole again.
  std::vector<std::vector<std::unique_ptr<SceneObject>>*> containers;
  for (const auto& ref : doomed)
    if (SceneObject* o = ref.Get()) containers.push_back(&ContainerOf(*o));
  // Siblings share one container, so the duplicates are dropped: a thousand doomed roots mean one
  // pass over _roots instead of a thousand erasures.
  std::sort(containers.begin(), containers.end());
  containers.erase(std::unique(containers.begin(), containers.end()), containers.end());
  // One of these containers may be the child list of an object that is going as well. Keeping the
  // owners here keeps that list valid until the loop is done.
  std::vector<std::unique_ptr<SceneObject>> freed;
  for (auto* container : containers) {
    size_t out = 0;
    for (size_t i = 0; i < container->size(); ++i) {
      auto& slot = (*container)[i];
      if (slot->_dying) {
        slot->_parent = nullptr;
        freed.push_back(std::move(slot));
      } else {
        if (out != i) (*container)[out] = std::move(slot);
        ++out;
      }
    }
    container->resize(out);
  }
  freed.clear();  // each frees its own subtree; every Ref to them now reads as destroyed
}

void Host::DestroyComponentNow(Component& c) {
  // Fetched first because the erase at the end frees the component; nothing may use c after that.
  SceneObject& owner = *c._owner;
  DisableComponent(c, true);
  if (c._created) Guarded(c, "OnDestroy", [&c] { c.OnDestroy(); });
  c._destroyed = true;
  LeaveFrameLists(c);
  std::erase_if(owner._components, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Host::ForgetObject(SceneObject& object) {
  UnlistTag(object);
  for (const auto& c : object._components) _routines.StopAll(c.get());
}

std::vector<std::unique_ptr<SceneObject>>& Host::ContainerOf(SceneObject& object) {
  // The parent is asked first, since an object inside a template is marked as a template too but
  // lives in its parent's child list.
  if (object._parent) return object._parent->_children;
  if (object._isTemplate) return _templates;
  return _roots;
}

std::unique_ptr<SceneObject> Host::Detach(SceneObject& object) {
  auto& container = ContainerOf(object);
  // Looked for from the end: a scene torn down goes newest first, so each is found at once.
  auto rit = std::find_if(container.rbegin(), container.rend(),
                          [&object](const std::unique_ptr<SceneObject>& p) { return p.get() == &object; });
  if (rit == container.rend()) return nullptr;
  // A reverse iterator's base points one element further on. In [A, B, C] with rit at B,
  // rit.base() is C and std::next(rit).base() is B.
  auto it = std::next(rit).base();
  std::unique_ptr<SceneObject> owned = std::move(*it);
  container.erase(it);
  object._parent = nullptr;
  return owned;
}

void Host::Reparent(SceneObject& object, SceneObject* parent, bool keepWorldPose) {
  if (parent == object._parent) return;
  if (parent && (parent == &object || parent->IsChildOf(object))) {
    Log::Error("HOST: cannot make " + object.LogName() + " a child of " + parent->LogName() +
               ", which is inside it");
    return;
  }
  if (parent && parent->_isTemplate != object._isTemplate) {
    Log::Error("HOST: cannot move " + object.LogName() + " between a template and the scene");
    return;
  }
  // World values depend on the chain of parents, so they are read before the object is detached.
  const Vec3 position = object.Position();
  const Quat rotation = object.Rotation();
  const Vec3 scale = object.LossyScale();
  object.MoveWatchesFromAncestors(false);
  std::unique_ptr<SceneObject> owned = Detach(object);
  if (parent) {
    object._parent = parent;
    // Survival across scenes belongs to roots, so an object that becomes a child loses the mark
    // and now shares its parent's fate.
    object._persistent = false;
    parent->_children.push_back(std::move(owned));
  } else {
    // Detach has cleared _parent, so this picks _templates or _roots.
    ContainerOf(object).push_back(std::move(owned));
  }
  object.MoveWatchesFromAncestors(true);
  object.PoseChanged();
  if (keepWorldPose) {
    object.SetPosition(position);
    object.SetRotation(rotation);
    object.SetLossyScale(scale);
  }
  if (object._isTemplate || object._destroyPending) return;
  bool parentActive = parent ? parent->_activeInHierarchy : true;
  // An active object moved under an inactive parent is switched off here, and one that is switched
  // on itself becomes active when its new parent is.
  bool now = object._activeSelf && parentActive;
  if (now != object._activeInHierarchy) PropagateActive(object, now);
}

void Host::MarkPersistent(SceneObject* root) {
  if (!root) return;
  if (root->_parent || root->_isTemplate) {
    Log::Error("HOST: only scene roots can survive scene changes, not " + root->LogName());
    return;
  }
  root->_persistent = true;
}

// ---------------------------------------------------------------------------------------
// Finding


SceneObject* Host::FindIn(std::string_view path, bool activeOnly) const {
  // "/A/B" and "A/B" name the same object; "/" alone leaves nothing to look for and finds none.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  return SceneObject::FindPath(_roots, path, activeOnly);
}

SceneObject* Host::Find(std::string_view path) const { return FindIn(path, true); }
SceneObject* Host::FindAny(std::string_view path) const { return FindIn(path, false); }

int Host::TagId(std::string_view tag) {
  if (tag.empty()) return 0;
  int id = FindTagId(tag);
  if (id >= 0) return id;
  _tagNames.emplace_back(tag);
  _tagged.emplace_back();
  _taggedHoles.push_back(0);
  _taggedFindable.push_back(0);
  return static_cast<int>(_tagNames.size() - 1);
}

int Host::FindTagId(std::string_view tag) const {
  if (tag.empty()) return 0;
  for (size_t i = 0; i < _tagNames.size(); ++i)
    if (_tagNames[i] == tag) return static_cast<int>(i);
  // Unknown names give -1 without being registered, so lookups do not grow the tag table; TagId is
  // the one that adds.
  return -1;
}

SceneObject* Host::FindWithTag(std::string_view tag) const {
  int id = FindTagId(tag);
  // Covers an unknown tag (-1) and the untagged id 0, whose objects ListTag does not list.
  if (id <= 0) return nullptr;
  for (SceneObject* o : _tagged[id])
    if (o && o->_activeInHierarchy && !o->_destroyPending) return o;
  return nullptr;
}

size_t Host::CountWithTag(int tagId) const {
  return tagId > 0 && static_cast<size_t>(tagId) < _taggedFindable.size() ? _taggedFindable[tagId] : 0;
}

void Host::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  out.clear();
  int id = FindTagId(tag);
  if (id <= 0) return;
  for (SceneObject* o : _tagged[id])
    if (o && o->_activeInHierarchy && !o->_destroyPending) out.push_back(o);
}

// ---------------------------------------------------------------------------------------
// Delayed calls by name

void Host::InvokeLater(Component* target, std::string_view method, float delay) {
  if (!target) return;
  const ClassInfo* declaring = nullptr;
  const MethodInfo* m = target->_class->FindMethod(method, &declaring);
  if (!m) {
    Log::Error("HOST: [" + target->LogName() + "] Invoke: " + std::string(target->_class->Name()) +
               " has no method '" + std::string(method) + "' that can be called by name");
    return;
  }
  if (m->TakesArgument()) {
    Log::Error("HOST: [" + target->LogName() + "] Invoke: method '" + std::string(method) + "' takes " +
               m->ArgumentName() + "; only parameterless methods can be called later");
    return;
  }
  _calls.push_back({Ref<Component>(target), m, declaring, _clock.Time() + delay, _clock.FrameCount(),
                    _callSequence++, false});
  // Room for every waiting call to come due at once, made while the list grows anyway.
  if (_dueCalls.capacity() < _calls.capacity()) _dueCalls.reserve(_calls.capacity());
}

void Host::RunDelayedCalls() {
  constexpr double Slack = 1e-6;  // as for routine waits
  const double now = _clock.Time();
  const uint64_t frame = _clock.FrameCount();
  // The calls due are found once: a call run here can only add calls that wait for a later
  // frame or cancel others, so the list stays true while it runs. Indices, not pointers: a
  // call asking for another may move the list.
  _dueCalls.clear();
  for (size_t i = 0; i < _calls.size(); ++i) {
    const PendingCall& c = _calls[i];
    if (!c.cancelled && c.since < frame && now + Slack >= c.due) _dueCalls.push_back(i);
  }
  // The earliest due call first; equal times in the order they were asked for.
  std::sort(_dueCalls.begin(), _dueCalls.end(), [this](size_t a, size_t b) {
    const PendingCall &x = _calls[a], &y = _calls[b];
    return x.due < y.due || (x.due == y.due && x.sequence < y.sequence);
  });
  for (const size_t i : _dueCalls) {
    PendingCall& next = _calls[i];
    if (next.cancelled) continue;  // by a call run before it
    next.cancelled = true;
    Component* target = next.target.Get();
    const MethodInfo* method = next.method;
    const ClassInfo* declaring = next.declaring;
    if (!target || target->_destroyed) continue;
    Guarded(*target, method->Name().c_str(), [&] { method->Call(declaring->Cast(target), {}); });
  }
  std::erase_if(_calls, [](const PendingCall& c) { return c.cancelled; });
}

void Host::CancelInvokes(const Component* target, std::string_view method) {
  // An empty method name matches all calls to the target. Entries are marked, not erased, since
  // this may be called from a method that RunDelayedCalls is running.
  for (auto& c : _calls)
    if (c.target.Get() == target && (method.empty() || c.method->Name() == method)) c.cancelled = true;
}

bool Host::IsInvoking(const Component* target, std::string_view method) const {
  for (const auto& c : _calls)
    if (!c.cancelled && c.target.Get() == target && (method.empty() || c.method->Name() == method)) return true;
  return false;
}

// ---------------------------------------------------------------------------------------
// Scenes

bool Host::LoadScene(const std::string& file) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(_options.contentRoot) / path;
  auto staged = std::make_unique<StagedScene>();
  std::string error;
  // The new scene is loaded in full before the old one is touched, so a failed load leaves the
  // running scene as it was.
  if (!SceneLoader::Load(*this, path.string(), *staged, error)) {
    Log::Error(error);
    return false;
  }
  if (_inFrame) {
    // A second load in the same frame replaces the first, which has run no hooks. The true
    // returned below means loaded, not yet in place.
    _pendingScene = std::move(staged);
  } else {
    CommitScene(*staged);
  }
  return true;
}

SceneObject* Host::LoadObject(const std::string& file, SceneObject& parent, bool inactive, const ObjectCheck& check) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(_options.contentRoot) / path;
  std::unique_ptr<SceneObject> object;
  std::string error;
  if (!SceneLoader::LoadObject(*this, path.string(), parent, object, error)) {
    Log::Error(error);
    return nullptr;
  }
  return Adopt(std::move(object), parent, inactive, check);
}

SceneObject* Host::LoadObjectText(const std::string& text, const std::string& name, SceneObject& parent, bool inactive,
                                  const ObjectCheck& check) {
  std::unique_ptr<SceneObject> object;
  std::string error;
  if (!SceneLoader::LoadObjectText(*this, text, name, parent, object, error)) {
    Log::Error(error);
    return nullptr;
  }
  return Adopt(std::move(object), parent, inactive, check);
}

SceneObject* Host::Adopt(std::unique_ptr<SceneObject> object, SceneObject& parent, bool inactive,
                         const ObjectCheck& check) {
  std::string why;
  if (check && !check(*object, why)) {
    Log::Error("SCENE: [" + object->SourceFile() + "] " + why);
    return nullptr;  // unseen by the scene: no hook of it has run
  }
  if (parent._isTemplate || parent._destroyPending) {
    Log::Error("SCENE: [" + object->SourceFile() + "] cannot join " + parent.LogName() + ", which is not in the scene");
    return nullptr;
  }
  SceneObject* o = object.get();
  if (inactive) o->_activeSelf = false;
  SetActiveInHierarchy(*o, false);
  parent._children.push_back(std::move(object));
  RegisterTags(*o);
  if (o->_activeSelf && parent._activeInHierarchy) PropagateActive(*o, true);
  return o;
}

void Host::UnloadScene() {
  std::vector<Ref<SceneObject>> doomed;
  for (const auto& r : _roots)
    if (!r->_persistent) doomed.emplace_back(r.get());
  DestroyAll(doomed);
  // Repeated until none are left, because a destroy hook may create another template. Persistence
  // applies to roots alone, so templates go with each scene.
  while (!_templates.empty()) {
    doomed.clear();
    for (auto it = _templates.rbegin(); it != _templates.rend(); ++it) doomed.emplace_back(it->get());
    DestroyAll(doomed);
  }
  _sceneFile.clear();
}

void Host::CommitScene(StagedScene& staged) {
  UnloadScene();
  for (auto& t : staged.templates) _templates.push_back(std::move(t));
  const size_t first = _roots.size();
  for (auto& r : staged.roots) {
    SetActiveInHierarchy(*r, false);
    _roots.push_back(std::move(r));
  }
  _sceneFile = staged.file;
  const size_t end = _roots.size();
  std::vector<SceneObject*> added;
  for (size_t i = first; i < end; ++i) added.push_back(_roots[i].get());
  for (SceneObject* r : added) RegisterTags(*r);
  for (SceneObject* r : added) {
    Ref<SceneObject> alive(r);
    if (alive && r->_activeSelf && !r->_activeInHierarchy) PropagateActive(*r, true);
  }
  SceneLoaded.Raise();
}
