#pragma once
// Named pools of ready-made copies of templates. A copy is handed out by activating it and
// given back by deactivating it: a copy is free whenever it is not active in the hierarchy.
// A pool whose copies are all in use grows by one copy per request; it never shrinks.
#include <string_view>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/RunStatic.h"

struct Pool {
  Ref<SceneObject> Template;  // what the pool copies; its name is the pool's name
  int32_t Buffer = 0;         // copies made before the first frame (0 or less: none)
  // Copies a pool may make up front; our largest pools hold a dozen.
  static constexpr int32_t MaxBuffer = 1000;
  static void Describe(RecordBuilder<Pool>& r) {
    r.Field("Template", &Pool::Template).Field("Buffer", &Pool::Buffer, {INT32_MIN, MaxBuffer});
  }
};

class ObjectPooler : public Behaviour {
 public:
  static constexpr const char* ClassName = "ObjectPooler";
  using Base = Behaviour;

  std::vector<Pool> ObjectTemplates;

  // The pooler of the scene: the last one created.
  static ObjectPooler* Instance() { return _instance->Get(); }

  // A free copy, unchanged (inactive, where it was last left), or a new one; null only when
  // no template bears the name.
  SceneObject* GetPooledObject(std::string_view objectName);
  // Makes free copies until the pool holds `copies` (it never shrinks), so that a user who
  // never has more in use than that takes none new in play. A name no template bears: nothing.
  // The pool's copies, in filing order (none for a name no template bears).
  const std::vector<Ref<SceneObject>>& Reserve(std::string_view objectName, int32_t copies);
  // These activate the copy; a name no template bears is an error line in the log.
  SceneObject* Instantiate(std::string_view objectName);
  void Instantiate(std::string_view objectName, Vec3 position);
  void Instantiate(std::string_view objectName, Vec3 position, SceneObject*& go);
  // `rotation` is a world rotation as Euler angles in degrees.
  void Instantiate(std::string_view objectName, Vec3 position, Vec3 rotation);
  void Instantiate(std::string_view objectName, Vec3 position, Vec3 rotation, SceneObject*& go);

  // Copies filed under pool `index`, in filing order (for tests and tools); none before the
  // pools are built or for an index past them.
  const std::vector<Ref<SceneObject>>& PooledObjects(size_t index) const {
    static const std::vector<Ref<SceneObject>> none;
    return index < _pooledObjects.size() ? _pooledObjects[index] : none;
  }
  SceneObject* Container() const { return _containerObject.Get(); }
  // Copies of the pool named `objectName` handed out and not yet given back (0 for a name no
  // template bears).
  int CountInUse(std::string_view objectName) const;

  void OnCreate() override;
  void OnStart() override;

  static void Describe(ClassBuilder<ObjectPooler>& c) { c.Field("ObjectTemplates", &ObjectPooler::ObjectTemplates); }

 private:
  void Build();
  void PoolObject(SceneObject* obj);
  // Inactive copies made until pool `index` holds `copies`.
  void Fill(size_t index, int32_t copies);
  SceneObject* MakeCopy(const SceneObject& templ);
  SceneObject* Place(std::string_view objectName, const Vec3* position, const Vec3* rotation);

  static inline RunStatic<Ref<ObjectPooler>> _instance{};
  Ref<SceneObject> _containerObject;
  std::vector<std::vector<Ref<SceneObject>>> _pooledObjects;
  bool _built = false;
};
