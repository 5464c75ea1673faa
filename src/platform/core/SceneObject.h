#pragma once
// Scene objects: a name, a tag, an own active flag, a transform in a parent-child hierarchy,
// and the components attached to it. Created, copied and destroyed through the Host.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class PoseWatch;

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  const std::string& Tag() const;
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return Tag() == tag; }
  int TagId() const { return _tag; }
  // Physics layer, 0 to 31; physics queries and ray casts filter by it.
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer < 0 ? 0 : layer > 31 ? 31 : layer; }

  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  // Templates live apart from the scene and are never active in the hierarchy.
  bool IsTemplate() const { return _isTemplate; }
  bool IsPersistent() const;
  bool IsDestroyed() const { return _destroyPending; }
  // For an object read from a file of its own (an included file, a level): that file, and a
  // digest of what it says (its parsed JSON, so spacing and key order do not count). Empty
  // and 0 for every other object. Replays name the level they were made on by it.
  // An included file's digest is worked out when first asked for (a replay saved): a scene's
  // start reads every level, whose digests most runs never need.
  const std::string& SourceFile() const { return _sourceFile; }
  uint64_t ContentDigest() const;

  // ---- transform. Rotations are quaternions; Euler angles are degrees.
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p) {
    _localPosition = p;
    PoseChanged();
  }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q) {
    _localRotation = q.Normalized();
    PoseChanged();
  }
  Vec3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
  void SetLocalEulerAngles(Vec3 degrees) {
    _localRotation = Quat::Euler(degrees);
    PoseChanged();
  }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s) {
    _localScale = s;
    PoseChanged();
  }

  // Inline: the 2D world and the settle scan read the poses of every body each step, and
  // most objects are roots.
  Vec3 Position() const { return _parent ? _parent->TransformPoint(_localPosition) : _localPosition; }
  void SetPosition(Vec3 world);
  Quat Rotation() const { return _parent ? (_parent->Rotation() * _localRotation).Normalized() : _localRotation; }
  void SetRotation(Quat world);
  // Both at once (one note for the pose watches): for systems writing poses back. Inline
  // for a root (most bodies' objects), which the 2D world writes every step.
  void SetPositionAndRotation(Vec3 position, Quat rotation) {
    if (_parent) return SetPositionAndRotationUnderParent(position, rotation);
    _localPosition = position;
    _localRotation = rotation.Normalized();
    PoseChanged();
  }
  Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
  // World scale, ignoring the shear a rotated parent with uneven scale would add.
  Vec3 LossyScale() const { return _parent ? Vec3::Scale(_parent->LossyScale(), _localScale) : _localScale; }
  // Sets the local scale so that the world scale comes out as `world` (a parent scaled to 0 on
  // an axis leaves 0 there).
  void SetLossyScale(Vec3 world);
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Counts a watch of this object's world pose by `by` (see PoseWatch): while any is counted,
  // a move of the object or of an ancestor is noted for that watch, and only for it.
  void WatchPose(const PoseWatch& by, bool watch);
  // Whether some object below this one has its pose watched.
  bool PoseWatchedBelow() const { return _poseWatchedBelow != _poseWatchers; }

  // ---- hierarchy
  SceneObject* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  SceneObject* Child(size_t index) const { return _children[index].get(); }
  // Room for `more` children beyond those it has, so that moving them here takes no memory.
  void ReserveChildren(size_t more) { _children.reserve(_children.size() + more); }
  // Moves under `parent` (null: to the roots of its scene). With `keepWorldPose` the world
  // position, rotation and scale stay; without, the local ones do.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  // A child by relative path ("Arm/Hand"), active or not.
  SceneObject* FindChild(std::string_view path) const;
  bool IsChildOf(const SceneObject& ancestor) const;
  // The first object at `path` below `level`; with `activeOnly`, only objects active in the
  // hierarchy count (siblings of the same name are all tried).
  static SceneObject* FindPath(const std::vector<std::unique_ptr<SceneObject>>& level, std::string_view path,
                               bool activeOnly);
  SceneObject& Root();
  std::string Path() const;
  std::string LogName() const override { return "'" + Path() + "'"; }

  // ---- components
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(ClassRegistry::Of<T>()));
  }
  Component* AddComponent(const ClassInfo& cls);
  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      // A component of exactly that class needs no dynamic_cast (the common case, and the
      // one the settle scan asks for every body each frame).
      if constexpr (requires { T::ClassName; })
        if (c->_class == &ClassRegistry::Of<T>()) {
          if (!c->_destroyed) return static_cast<T*>(c.get());
          continue;
        }
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
    }
    return nullptr;
  }
  Component* GetComponent(const ClassInfo& cls) const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
  }
  // This object first, then its children depth first; inactive ones only if asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy && !_isTemplate) return;
    GetComponents(out);
    for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t ComponentCount() const { return _components.size(); }
  Component* ComponentAt(size_t index) const { return _components[index].get(); }

  // ---- messages by name
  // Calls the method `method` on every component of this object that has one (the object
  // must be active). With `requireReceiver`, finding none is an error line in the log.
  // Returns whether any component received it.
  bool SendMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true);

 private:
  friend class Host;
  friend class SceneLoader;
  friend class PoseWatch;
  SceneObject(std::string name) : _name(std::move(name)) {}
  void SetPositionAndRotationUnderParent(Vec3 position, Quat rotation);
  void PoseChanged() {
    if (_poseWatchedBelow) NotePoseChange();
  }
  void NotePoseChange();
  void ForgetPoseNotes();
  // Adds this object's watched count to its ancestors' or takes it away (around a change
  // of parent).
  void MoveWatchesFromAncestors(bool add);

  // The pose and what the pose watches read first, together at the front: the 2D world
  // writes back every moving body's pose each step, and each object is a cache miss.
  SceneObject* _parent = nullptr;
  uint32_t _poseWatchers = 0;      // watches counted on this object itself
  uint32_t _poseWatchedBelow = 0;  // the same summed over it and its descendants
  uint32_t _poseNoted = 0;         // bit i: on the list of watch slot i
  // Bit i: watch slot i watches this object or one below it (while _poseWatchedBelow is 0,
  // none is).
  uint32_t _poseWatchBits = 0;
  Vec3 _localPosition;
  Quat _localRotation;
  Vec3 _localScale{1, 1, 1};
  std::string _name;
  std::string _sourceFile;
  mutable std::unique_ptr<const std::string> _sourceText;  // what the digest is made of, until it is
  mutable uint64_t _contentDigest = 0;
  int _tag = 0;  // index into the host's tag table; 0 is "Untagged"
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _isTemplate = false;
  bool _persistent = false;
  bool _destroyPending = false;
  bool _dying = false;   // its destruction hooks have run; it leaves its container next
  int32_t _tagSlot = -1;  // its place in the host's list of its tag; -1 when not listed
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _owner->GetComponent<T>();
}
