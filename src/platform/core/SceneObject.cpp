#include "platform/core/SceneObject.h"

#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace {
// A zero scale has no inverse; giving 0 for that axis keeps infinities and NaN out of the stored
// poses.
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

SceneObject::~SceneObject() {
  if (_poseNoted) ForgetPoseNotes();
}

const std::string& SceneObject::Tag() const { return Host::Current().TagName(_tag); }

void SceneObject::SetTag(std::string_view tag) {
  Host& host = Host::Current();
  int id = host.TagId(tag);
  if (id == _tag) return;
  // Templates and objects awaiting destruction stay out of the tag lists. Unlisting comes before
  // _tag changes, while the object still names the list it is on.
  const bool indexed = !_isTemplate && !_destroyPending;
  host.UnlistTag(*this);
  _tag = id;
  if (indexed) host.ListTag(*this);
}

void SceneObject::SetActive(bool active) { Host::Current().SetObjectActive(*this, active); }

bool SceneObject::IsPersistent() const {
  const SceneObject* o = this;
  while (o->_parent) o = o->_parent;
  return o->_persistent;
}

// Scale, then rotation, then offset, repeated up to the root. Unrotated, with scale 2 and position
// (5,0,0), local (1,0,0) becomes (7,0,0).
Vec3 SceneObject::TransformPoint(Vec3 local) const {
  Vec3 p = _localRotation.Rotate(Vec3::Scale(_localScale, local)) + _localPosition;
  return _parent ? _parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order, outermost ancestor first: in the same example 7 - 5
// = 2, and 2 / 2 = 1.
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
  Vec3 r = _localRotation.Inverse().Rotate(p - _localPosition);
  return {SafeDiv(r.x, _localScale.x), SafeDiv(r.y, _localScale.y), SafeDiv(r.z, _localScale.z)};
}

void SceneObject::SetPosition(Vec3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  PoseChanged();
}

void SceneObject::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
  // stops rounding errors from building up.
  _localRotation = (_parent ? _parent->Rotation().Inverse() * world : world).Normalized();
  PoseChanged();
}

void SceneObject::SetPositionAndRotationUnderParent(Vec3 position, Quat rotation) {
  _localPosition = _parent->InverseTransformPoint(position);
  _localRotation = (_parent->Rotation().Inverse() * rotation).Normalized();
  PoseChanged();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  Host::Current().Reparent(*this, parent, keepWorldPose);
}

void SceneObject::SetLossyScale(Vec3 world) {
  if (!_parent) {
    _localScale = world;
  } else {
    Vec3 ps = _parent->LossyScale();
    // With a parent scale of (2,0,1), a wanted (4,3,1) gives local (2,0,1), so the y axis stays
    // flat.
    _localScale = {SafeDiv(world.x, ps.x), SafeDiv(world.y, ps.y), SafeDiv(world.z, ps.z)};
  }
  PoseChanged();
}

SceneObject* SceneObject::FindPath(const std::vector<std::unique_ptr<SceneObject>>& level, std::string_view path,
                                   bool activeOnly) {
  size_t slash = path.find('/');
  std::string_view name = path.substr(0, slash);
  for (const auto& o : level) {
    if (o->_destroyPending || o->_name != name) continue;
    if (activeOnly && !o->_activeInHierarchy) continue;
    if (slash == std::string_view::npos) return o.get();
    // A miss below one match goes on to its next sibling: for "Arm/Hand", a first Arm without a
    // Hand does not end the search.
    if (SceneObject* found = FindPath(o->_children, path.substr(slash + 1), activeOnly)) return found;
  }
  return nullptr;
}

SceneObject* SceneObject::FindChild(std::string_view path) const { return FindPath(_children, path, false); }

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = _parent; o; o = o->_parent)
    if (o == &ancestor) return true;
  return false;
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->_parent) o = o->_parent;
  return *o;
}

std::string SceneObject::Path() const {
  std::string path = _parent ? _parent->Path() + "/" + _name : _name;
  // Only the root adds the prefix, so a child's path carries it once, at the front.
  return _isTemplate && !_parent ? "template:" + path : path;
}

Component* SceneObject::AddComponent(const ClassInfo& cls) { return Host::Current().AttachComponent(*this, cls); }

Component* SceneObject::GetComponent(const ClassInfo& cls) const {
  for (const auto& c : _components)
    if (!c->_destroyed && c->_class->IsA(cls)) return c.get();
  return nullptr;
}

bool SceneObject::SendMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) {
  bool received = false;
  if (_activeInHierarchy) {
    // By index, with the size read again each round: a called method may add components, and that
    // could invalidate iterators.
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i].get();
      if (c->_destroyed) continue;
      const ClassInfo* declaring = nullptr;
      const MethodInfo* m = c->_class->FindMethod(method, &declaring);
      if (!m) continue;
      received = true;
      m->Call(declaring->Cast(c), arg);
    }
  }
  if (!received && requireReceiver)
    Log::Error("HOST: message '" + std::string(method) + "' sent to " + LogName() + " has no receiver");
  return received;
}

uint64_t SceneObject::ContentDigest() const {
  if (_sourceText) {
    _contentDigest = SceneLoader::TextDigest(*_sourceText);
    _sourceText.reset();
  }
  return _contentDigest;
}
