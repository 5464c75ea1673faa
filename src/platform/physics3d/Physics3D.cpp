#include "platform/physics3d/Physics3D.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PoseWatch.h"
#include "platform/core/SceneObject.h"
#include "platform/physics3d/Collider3D.h"
#include "platform/physics3d/Rigidbody3D.h"

namespace {
// Bullet needs a finite end point for a ray; nothing in a level is this far away (metres).
constexpr float MaxRayLength = 1e6f;
// What a Bullet object's user pointer holds, told apart by its user index.
constexpr int StandaloneTag = 1;  // the Collider3D
constexpr int BodyTag = 2;        // the Physics3DProxy of the body's object

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

std::unique_ptr<btCollisionShape> MakeShape(const Shape3D& s) {
  if (s.ShapeKind == Shape3D::Kind::Sphere) return std::make_unique<btSphereShape>(s.Radius);
  return std::make_unique<btBoxShape>(ToBt(s.HalfExtents));
}
}  // namespace

// What the world holds for one scene object: its body, its colliders, and the Bullet objects
// built from them. Rebuilt whenever one of them joins or leaves or a collider's shape changes.
struct Physics3DProxy {
  struct Part {
    Collider3D* collider;
    Shape3D shape;  // as built, to notice changes
    bool trigger;
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // null for a child of the body's shape
  };

  SceneObject* owner = nullptr;
  Rigidbody3D* body = nullptr;
  std::vector<Collider3D*> colliders;  // in joining order
  float builtMass = 0;
  // The body's shape is a compound of the non-trigger colliders; triggers and the colliders
  // of an object without a body are objects of their own.
  std::vector<Part> bodyParts;
  std::vector<Part> standalone;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  // The object's pose when the world last wrote or read it; a difference means game code
  // moved the object.
  Vec3 syncedPosition;
  Quat syncedRotation;
};

struct Physics3D::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // In joining order, so that Bullet sees objects in the same order every run.
  std::vector<std::unique_ptr<Physics3DProxy>> proxies;
  Physics3D* self = nullptr;
  PoseWatch poses;           // the objects of bodies and colliders
  uint64_t seenWrites = 0;   // TrackedWrites::Count when settings were last compared
  bool gravityChanged = false;

  ~Impl() {
    for (auto& p : proxies) Teardown(*p);
  }

  Physics3DProxy& ProxyFor(SceneObject& owner) {
    for (auto& p : proxies)
      if (p->owner == &owner) return *p;
    proxies.push_back(std::make_unique<Physics3DProxy>());
    proxies.back()->owner = &owner;
    return *proxies.back();
  }

  void Forget(Physics3DProxy& proxy) {
    std::erase_if(proxies, [&proxy](const auto& p) { return p.get() == &proxy; });
  }

  static btTransform PoseOf(const Physics3DProxy& proxy) {
    return btTransform(ToBt(proxy.syncedRotation), ToBt(proxy.syncedPosition));
  }

  static btTransform PartPose(const btTransform& objectPose, const Physics3DProxy::Part& part) {
    return objectPose * btTransform(btQuaternion::getIdentity(), ToBt(part.shape.Offset));
  }

  void Teardown(Physics3DProxy& proxy) {
    if (proxy.rigid) {
      if (proxy.body) proxy.body->_velocity = FromBt(proxy.rigid->getLinearVelocity());
      world.removeRigidBody(proxy.rigid.get());
    }
    for (auto& part : proxy.standalone) world.removeCollisionObject(part.object.get());
    proxy.standalone.clear();
    proxy.rigid.reset();
    proxy.compound.reset();
    proxy.bodyParts.clear();
  }

  void Build(Physics3DProxy& proxy, Vec3 gravity) {
    proxy.syncedPosition = proxy.owner->Position();
    proxy.syncedRotation = proxy.owner->Rotation();
    const btTransform pose = PoseOf(proxy);
    for (Collider3D* c : proxy.colliders) {
      Physics3DProxy::Part part{c, c->WorldShape(), c->IsTrigger, nullptr, nullptr};
      part.btShape = MakeShape(part.shape);
      if (proxy.body && !part.trigger) {
        proxy.bodyParts.push_back(std::move(part));
        continue;
      }
      part.object = std::make_unique<btCollisionObject>();
      part.object->setCollisionShape(part.btShape.get());
      part.object->setWorldTransform(PartPose(pose, part));
      part.object->setUserPointer(c);
      part.object->setUserIndex(StandaloneTag);
      if (part.trigger)
        part.object->setCollisionFlags(part.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(part.object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      proxy.standalone.push_back(std::move(part));
    }
    if (!proxy.body) return;

    proxy.compound = std::make_unique<btCompoundShape>();
    for (auto& part : proxy.bodyParts)
      proxy.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(part.shape.Offset)),
                                    part.btShape.get());
    proxy.builtMass = proxy.body->Mass;
    const btScalar mass = std::max(proxy.body->Mass.Get(), Rigidbody3D::MinMass);
    btVector3 inertia(0, 0, 0);
    if (!proxy.bodyParts.empty()) proxy.compound->calculateLocalInertia(mass, inertia);
    proxy.rigid = std::make_unique<btRigidBody>(mass, nullptr, proxy.compound.get(), inertia);
    proxy.rigid->setWorldTransform(pose);
    proxy.rigid->setInterpolationWorldTransform(pose);
    proxy.rigid->setUserPointer(&proxy);
    proxy.rigid->setUserIndex(BodyTag);
    // Each body takes gravity from its own UseGravity, not from the world.
    proxy.rigid->setFlags(proxy.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (proxy.bodyParts.empty()) {
      proxy.rigid->setCollisionFlags(proxy.rigid->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addRigidBody(proxy.rigid.get(), btBroadphaseProxy::DefaultFilter, 0);
    } else {
      world.addRigidBody(proxy.rigid.get());
    }
    proxy.rigid->setGravity(proxy.body->UseGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    proxy.rigid->setLinearVelocity(ToBt(proxy.body->_velocity));
  }

  void Rebuild(Physics3DProxy& proxy, Vec3 gravity) {
    Teardown(proxy);
    if (!proxy.body && proxy.colliders.empty()) return Forget(proxy);
    Build(proxy, gravity);
  }

  static bool Changed(const std::vector<Physics3DProxy::Part>& parts) {
    for (const auto& part : parts)
      if (part.trigger != part.collider->IsTrigger || !(part.shape == part.collider->WorldShape())) return true;
    return false;
  }

  // Puts the Bullet objects where the game object now is.
  void Place(Physics3DProxy& proxy) {
    proxy.syncedPosition = proxy.owner->Position();
    proxy.syncedRotation = proxy.owner->Rotation();
    const btTransform pose = PoseOf(proxy);
    if (proxy.rigid) {
      proxy.rigid->setWorldTransform(pose);
      proxy.rigid->setInterpolationWorldTransform(pose);
      proxy.rigid->activate(true);
      world.updateSingleAabb(proxy.rigid.get());
    }
    for (auto& part : proxy.standalone) {
      part.object->setWorldTransform(PartPose(pose, part));
      world.updateSingleAabb(part.object.get());
    }
  }

  // The proxy of an object in this world, found through its components.
  Physics3DProxy* ProxyOf(const SceneObject& o) const {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      const Component* c = o.ComponentAt(i);
      if (auto* body = dynamic_cast<const Rigidbody3D*>(c); body && body->_proxy && body->_world == self)
        return body->_proxy;
      if (auto* collider = dynamic_cast<const Collider3D*>(c); collider && collider->_proxy && collider->_world == self)
        return collider->_proxy;
    }
    return nullptr;
  }

  // Follows what game code changed since the world last looked: settings (only after some
  // tracked setting was written, or the gravity changed) and the poses of what moved.
  void SyncFromObjects(Vec3 gravity) {
    if (TrackedWrites::Count != seenWrites || gravityChanged) {
      seenWrites = TrackedWrites::Count;
      gravityChanged = false;
      for (auto& p : proxies) {
        Physics3DProxy& proxy = *p;
        if (Changed(proxy.bodyParts) || Changed(proxy.standalone) || (proxy.body && proxy.body->Mass != proxy.builtMass)) {
          Rebuild(proxy, gravity);
          continue;
        }
        if (proxy.rigid) proxy.rigid->setGravity(proxy.body->UseGravity ? ToBt(gravity) : btVector3(0, 0, 0));
      }
    }
    poses.Take([&](SceneObject& o) {
      Physics3DProxy* proxy = ProxyOf(o);
      if (!proxy) return;
      // A new scale changes the shapes the world built.
      if (Changed(proxy->bodyParts) || Changed(proxy->standalone)) return Rebuild(*proxy, gravity);
      if (proxy->owner->Position() != proxy->syncedPosition || proxy->owner->Rotation() != proxy->syncedRotation)
        Place(*proxy);
    });
  }

  void WriteBackPoses() {
    for (auto& p : proxies) {
      Physics3DProxy& proxy = *p;
      if (!proxy.rigid) continue;
      const btTransform& t = proxy.rigid->getWorldTransform();
      proxy.owner->SetPosition(FromBt(t.getOrigin()));
      proxy.owner->SetRotation(FromBt(t.getRotation()));
      proxy.syncedPosition = proxy.owner->Position();
      proxy.syncedRotation = proxy.owner->Rotation();
      // Triggers on the body follow it.
      for (auto& part : proxy.standalone) {
        part.object->setWorldTransform(PartPose(t, part));
        world.updateSingleAabb(part.object.get());
      }
    }
    poses.ForgetNotedLeaves();  // the poses just written are known
  }
};

namespace {
// The nearest hit among the colliders whose layers are in the mask.
struct LayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
  LayerRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

  uint32_t layerMask = Physics3D::AllLayers;
  bool hitTriggers = true;
  const SceneObject* ignore = nullptr;
  int childIndex = -1;

  static const SceneObject* OwnerOf(const btCollisionObject& o) {
    if (o.getUserIndex() == BodyTag) return static_cast<const Physics3DProxy*>(o.getUserPointer())->owner;
    return &static_cast<const Collider3D*>(o.getUserPointer())->Owner();
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const SceneObject* owner = OwnerOf(o);
    if (owner == ignore) return false;
    if ((layerMask & (1u << owner->Layer())) == 0) return false;
    return hitTriggers || o.hasContactResponse();
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    // Each call is nearer than the last; for a compound the triangle index is the child.
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }
};
}  // namespace

Physics3D::Physics3D() : _impl(std::make_unique<Impl>()) { _impl->self = this; }

Physics3D::~Physics3D() {
  // Components that outlive the world (a world removed in a test) must not call into it.
  for (auto& p : _impl->proxies) {
    if (Rigidbody3D* body = p->body) {
      body->Owner().WatchPose(_impl->poses, false);
      body->_world = nullptr, body->_proxy = nullptr;
    }
    for (Collider3D* c : p->colliders) {
      c->Owner().WatchPose(_impl->poses, false);
      c->_world = nullptr, c->_proxy = nullptr;
    }
  }
}

Physics3D* Physics3D::Find() { return Host::FindSystem<Physics3D>(); }

Physics3D* Physics3D::FindFor(const Component& joining) {
  Physics3D* world = Find();
  if (!world) Log::Error("PHYSICS3D: [" + joining.LogName() + "] the host has no 3D physics; it stays out of the world");
  return world;
}

void Physics3D::SetGravity(Vec3 gravity) {
  _gravity = gravity;
  _impl->gravityChanged = true;
  for (auto& p : _impl->proxies)
    if (p->rigid) p->rigid->activate(true);  // a sleeping body would not feel the change
}

void Physics3D::OnFixedStep(float step) {
  _impl->SyncFromObjects(_gravity);
  // An empty world has nothing to step (Bullet would still walk its empty lists and read
  // the clock). No sub-steps: one Bullet step of exactly the host's fixed step.
  if (_impl->world.getNumCollisionObjects() > 0) {
    _impl->world.stepSimulation(step, 0, step);
    _impl->WriteBackPoses();
  }
  // Poses are fresh until the handlers are done: rays cast from them skip the sync, which
  // would cost every object in the world for each ray.
  _posesFresh = true;
  try {
    AfterStep.Raise(step);
  } catch (...) {
    _posesFresh = false;
    throw;
  }
  _posesFresh = false;
}

bool Physics3D::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit3D& hit, uint32_t layerMask,
                        const SceneObject* ignore) {
  ++_raycastCount;
  Vec3 dir = direction.Normalized();
  float length = std::min(maxDistance, MaxRayLength);
  if (dir == Vec3{} || !(length > 0)) return false;
  if (!_posesFresh) _impl->SyncFromObjects(_gravity);

  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  LayerRayCallback cb(from, to);
  cb.layerMask = layerMask;
  cb.hitTriggers = QueriesHitTriggers;
  cb.ignore = ignore;
  _impl->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;

  const btCollisionObject& o = *cb.m_collisionObject;
  Collider3D* collider = nullptr;
  if (o.getUserIndex() == BodyTag) {
    const auto& parts = static_cast<const Physics3DProxy*>(o.getUserPointer())->bodyParts;
    int i = parts.size() == 1 ? 0 : cb.childIndex;
    if (i >= 0 && i < static_cast<int>(parts.size())) collider = parts[i].collider;
  } else {
    collider = static_cast<Collider3D*>(o.getUserPointer());
  }
  hit.Point = FromBt(cb.m_hitPointWorld);
  hit.Normal = FromBt(cb.m_hitNormalWorld);
  hit.Distance = cb.m_closestHitFraction * length;
  hit.Collider = collider;
  hit.IsTrigger = !o.hasContactResponse();
  return true;
}

void Physics3D::Join(Rigidbody3D& body) {
  Physics3DProxy& proxy = _impl->ProxyFor(body.Owner());
  if (proxy.body) {
    Log::Error("PHYSICS3D: [" + body.LogName() + "] the object has a body in the world already; this one stays out");
    return;
  }
  _impl->Teardown(proxy);
  proxy.body = &body;
  body._proxy = &proxy;
  body.Owner().WatchPose(_impl->poses, true);
  _impl->Build(proxy, _gravity);
}

void Physics3D::Leave(Rigidbody3D& body) {
  if (!body._proxy) return;
  Physics3DProxy& proxy = *body._proxy;
  _impl->Teardown(proxy);  // keeps the velocity in the component
  proxy.body = nullptr;
  body._proxy = nullptr;
  body.Owner().WatchPose(_impl->poses, false);
  _impl->Rebuild(proxy, _gravity);
}

void Physics3D::Join(Collider3D& collider) {
  Physics3DProxy& proxy = _impl->ProxyFor(collider.Owner());
  proxy.colliders.push_back(&collider);
  collider._proxy = &proxy;
  collider.Owner().WatchPose(_impl->poses, true);
  _impl->Rebuild(proxy, _gravity);
}

void Physics3D::Leave(Collider3D& collider) {
  if (!collider._proxy) return;
  Physics3DProxy& proxy = *collider._proxy;
  std::erase(proxy.colliders, &collider);
  collider._proxy = nullptr;
  collider.Owner().WatchPose(_impl->poses, false);
  _impl->Rebuild(proxy, _gravity);
}

Vec3 Physics3D::BodyPosition(const Rigidbody3D& body) const {
  if (!body._proxy || !body._proxy->rigid) return body.Owner().Position();
  return FromBt(body._proxy->rigid->getWorldTransform().getOrigin());
}

void Physics3D::SetBodyPosition(Rigidbody3D& body, Vec3 position) {
  body.Owner().SetPosition(position);
  if (body._proxy) _impl->Place(*body._proxy);
}

Vec3 Physics3D::BodyVelocity(const Rigidbody3D& body) const {
  if (!body._proxy || !body._proxy->rigid) return body._velocity;
  return FromBt(body._proxy->rigid->getLinearVelocity());
}

void Physics3D::SetBodyVelocity(Rigidbody3D& body, Vec3 velocity) {
  body._velocity = velocity;
  if (!body._proxy || !body._proxy->rigid) return;
  body._proxy->rigid->setLinearVelocity(ToBt(velocity));
  body._proxy->rigid->activate(true);
}
