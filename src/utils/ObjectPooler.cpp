#include "utils/ObjectPooler.h"

#include "platform/core/Log.h"

void ObjectPooler::OnCreate() { _instance = Ref<ObjectPooler>(this); }

void ObjectPooler::OnStart() { Build(); }

void ObjectPooler::Build() {
  // Also reached from a request made before the first frame, so that it can be served.
  if (_built) return;
  _built = true;
  Host& host = Host::Current();
  _containerObject = Ref<SceneObject>(host.CreateObject("ObjectPool"));
  _pooledObjects.assign(ObjectTemplates.size(), {});
  for (size_t i = 0; i < ObjectTemplates.size(); ++i) {
    const Pool& pool = ObjectTemplates[i];
    SceneObject* templ = pool.Template.Get();
    if (!templ) {
      Log::Error("POOL: [" + LogName() + "] pool entry " + std::to_string(i) + " has no template; it is skipped");
      continue;
    }
    Fill(i, static_cast<int32_t>(_pooledObjects[i].size()) + pool.Buffer);
  }
}

void ObjectPooler::Fill(size_t index, int32_t copies) {
  const SceneObject* templ = ObjectTemplates[index].Template.Get();
  if (static_cast<int32_t>(_pooledObjects[index].size()) >= copies) return;
  while (static_cast<int32_t>(_pooledObjects[index].size()) < copies) {
    SceneObject* copy = MakeCopy(*templ);
    copy->SetActive(false);
    PoolObject(copy);
  }
  // The copies join the frame's lists when they are handed out.
  Host::Current().ReserveFrameLists();
}

const std::vector<Ref<SceneObject>>& ObjectPooler::Reserve(std::string_view objectName, int32_t copies) {
  Build();
  for (size_t i = 0; i < ObjectTemplates.size(); ++i) {
    const SceneObject* templ = ObjectTemplates[i].Template.Get();
    if (!templ || templ->Name() != objectName) continue;
    Fill(i, copies);
    return _pooledObjects[i];
  }
  return PooledObjects(ObjectTemplates.size());
}

SceneObject* ObjectPooler::MakeCopy(const SceneObject& templ) {
  SceneObject* copy = Host::Current().Instantiate(templ);
  copy->SetName(templ.Name());  // pools match copies by exactly the template's name
  return copy;
}

void ObjectPooler::PoolObject(SceneObject* obj) {
  for (size_t j = 0; j < ObjectTemplates.size(); ++j) {
    SceneObject* templ = ObjectTemplates[j].Template.Get();
    // The search goes on after a match, so entries that share a name share their copies. With
    // buffers of 2 and 3 under one name, both lists end up with all 5, and lookups use the first
    // list.
    if (!templ || templ->Name() != obj->Name()) continue;
    obj->SetParent(_containerObject.Get(), true);
    _pooledObjects[j].emplace_back(obj);
  }
}

// Finding a copy does not reserve it: until the caller activates it, another request can return
// the same one.
SceneObject* ObjectPooler::GetPooledObject(std::string_view objectName) {
  Build();
  for (size_t i = 0; i < ObjectTemplates.size(); ++i) {
    SceneObject* templ = ObjectTemplates[i].Template.Get();
    if (!templ || templ->Name() != objectName) continue;
    for (const Ref<SceneObject>& ref : _pooledObjects[i]) {
      SceneObject* o = ref.Get();
      // Skips destroyed copies. One under an inactive parent counts as free even if its own switch
      // is on.
      if (o && !o->ActiveInHierarchy()) return o;
    }
    // All in use: grow by one. A copy of an active template is active already.
    SceneObject* copy = MakeCopy(*templ);
    PoolObject(copy);
    return copy;
  }
  return nullptr;
}

int ObjectPooler::CountInUse(std::string_view objectName) const {
  int n = 0;
  for (size_t i = 0; i < ObjectTemplates.size() && i < _pooledObjects.size(); ++i) {
    const SceneObject* templ = ObjectTemplates[i].Template.Get();
    if (!templ || templ->Name() != objectName) continue;
    for (const Ref<SceneObject>& ref : _pooledObjects[i])
      if (const SceneObject* o = ref.Get(); o && o->ActiveInHierarchy()) ++n;
    break;
  }
  return n;
}

SceneObject* ObjectPooler::Place(std::string_view objectName, const Vec3* position, const Vec3* rotation) {
  SceneObject* obj = GetPooledObject(objectName);
  if (!obj) {
    Log::Error("Object '" + std::string(objectName) + "' is not assigned in ObjectPooler");
    return nullptr;
  }
  // Placed before activation, so code that runs on activation sees the new position. A null
  // pointer leaves the copy where it was.
  if (position) obj->SetPosition(*position);
  if (rotation) obj->SetRotation(Quat::Euler(*rotation));
  obj->SetActive(true);
  return obj;
}

SceneObject* ObjectPooler::Instantiate(std::string_view objectName) { return Place(objectName, nullptr, nullptr); }

void ObjectPooler::Instantiate(std::string_view objectName, Vec3 position) { Place(objectName, &position, nullptr); }

void ObjectPooler::Instantiate(std::string_view objectName, Vec3 position, SceneObject*& go) {
  go = nullptr;
  go = Place(objectName, &position, nullptr);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vec3 position, Vec3 rotation) {
  Place(objectName, &position, &rotation);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vec3 position, Vec3 rotation, SceneObject*& go) {
  go = nullptr;
  go = Place(objectName, &position, &rotation);
}
