#include "platform/physics2d/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2DImpl.h"

namespace {
void* EnqueueTask(b2TaskCallback* task, int items, int minRange, void* context, void* pool) {
  return static_cast<WorkerPool*>(pool)->Enqueue(task, items, minRange, context);
}
void FinishTask(void* task, void* pool) { static_cast<WorkerPool*>(pool)->Finish(task); }
}  // namespace

b2Rot RotationToB2(const Quat& rotation) {
  const float a = rotation.AngleZ() * DegToRad;
  return {std::cos(a), std::sin(a)};
}

// ---- keeping Box2D in step with the objects

Physics2D::Impl::Impl(int workerCount) {
  b2WorldDef def = b2DefaultWorldDef();
  def.gravity = {0, -9.81f};
  if (workerCount > 1) {
    workers = std::make_unique<WorkerPool>(workerCount);
    def.workerCount = workers->Workers();
    def.enqueueTask = EnqueueTask;
    def.finishTask = FinishTask;
    def.userTaskContext = workers.get();
  }
  world = b2CreateWorld(&def);
}

Physics2D::Impl::~Impl() { b2DestroyWorld(world); }

Body2DProxy* Physics2D::Impl::BodyFor(const Collider2D& collider) const {
  for (const SceneObject* o = &collider.Owner(); o; o = o->Parent())
    if (auto* body = o->GetComponent<Rigidbody2D>(); body && body->_proxy) return body->_proxy;
  return nullptr;
}

void Physics2D::Impl::BuildBody(Body2DProxy& proxy) {
  Rigidbody2D& body = *proxy.body;
  SceneObject& owner = body.Owner();
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
  b2BodyDef def = b2DefaultBodyDef();
  def.type = body.IsKinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToB2(proxy.syncedPosition.XY());
  def.rotation = RotationToB2(proxy.syncedRotation);
  def.linearVelocity = ToB2(body._velocity);
  def.angularVelocity = body._angularVelocity * DegToRad;
  def.userData = &proxy;
  proxy.owner = &owner;
  proxy.id = b2CreateBody(world, &def);
  proxy.written = b2Body_GetTransform(proxy.id);
  proxy.kinematic = body.IsKinematic;
  MarkMassDirty(proxy);
  ApplySettings(proxy);
}

bool Physics2D::Impl::ApplySettings(Body2DProxy& proxy) {
  Rigidbody2D& body = *proxy.body;
  if (body.IsKinematic == proxy.kinematic && body.IsBullet == proxy.bullet && body.FreezeRotation == proxy.fixedRotation &&
      body.GravityScale == proxy.gravityScale && body.Drag == proxy.drag && body.AngularDrag == proxy.angularDrag &&
      body.Mass == proxy.mass)
    return false;
  const b2BodyId b = proxy.id;
  if (body.IsKinematic != proxy.kinematic) {
    // Box2D forgets the mass on a change of type (and ends the body's contacts); ours is kept.
    b2Body_SetType(b, body.IsKinematic ? b2_kinematicBody : b2_dynamicBody);
    proxy.kinematic = body.IsKinematic;
    MarkMassDirty(proxy);
  }
  if (body.IsBullet != proxy.bullet) b2Body_SetBullet(b, proxy.bullet = body.IsBullet);
  if (body.FreezeRotation != proxy.fixedRotation) b2Body_SetFixedRotation(b, proxy.fixedRotation = body.FreezeRotation);
  if (body.GravityScale != proxy.gravityScale) b2Body_SetGravityScale(b, proxy.gravityScale = body.GravityScale);
  if (body.Drag != proxy.drag) b2Body_SetLinearDamping(b, proxy.drag = body.Drag);
  if (body.AngularDrag != proxy.angularDrag) b2Body_SetAngularDamping(b, proxy.angularDrag = body.AngularDrag);
  if (body.Mass != proxy.mass) MarkMassDirty(proxy);
  return true;
}

void Physics2D::Impl::ApplyMass(Body2DProxy& proxy) {
  proxy.massDirty = false;
  changed = true;
  proxy.mass = proxy.body->Mass;
  const b2BodyId b = proxy.id;
  b2Body_ApplyMassFromShapes(b);
  if (b2Body_GetType(b) != b2_dynamicBody) return;
  // Box2D weighs shapes by density; scaling every density alike keeps the centre and the
  // spread of mass and gives the body the mass asked for.
  b2MassData data = b2Body_GetMassData(b);
  const float mass = std::max(proxy.body->Mass.Get(), Rigidbody2D::MinMass);
  const float ratio = data.mass > 0 ? mass / data.mass : 0;
  data.rotationalInertia *= ratio;
  data.mass = mass;
  b2Body_SetMassData(b, data);
}

void Physics2D::Impl::BuildCollider(Collider2DProxy& proxy) {
  Collider2D& c = *proxy.collider;
  c.GetShape(proxy.shape);
  proxy.trigger = c.IsTrigger;
  proxy.friction = c.Friction;
  proxy.bounciness = c.Bounciness;
  proxy.attached = BodyFor(c);
  b2BodyId target;
  if (proxy.attached) {
    SceneObject& frame = proxy.attached->body->Owner();
    proxy.relative = RelativePoseOf(c.Owner(), frame);
    proxy.frameScale = frame.LossyScale();
    target = proxy.attached->id;
    proxy.attached->colliders.push_back(&proxy);
    MarkMassDirty(*proxy.attached);
  } else {
    proxy.relative = {};
    proxy.frameScale = c.Owner().LossyScale();
    proxy.syncedPosition = c.Owner().Position();
    proxy.syncedRotation = c.Owner().Rotation();
    b2BodyDef def = b2DefaultBodyDef();
    def.type = b2_staticBody;
    def.position = ToB2(proxy.syncedPosition.XY());
    def.rotation = RotationToB2(proxy.syncedRotation);
    proxy.staticBody = target = b2CreateBody(world, &def);
  }
  BuildShapes2D(proxy, target);
  proxy.built = true;
  changed = true;
}

void Physics2D::Impl::DestroyShapes(Collider2DProxy& proxy) {
  EndTouches(proxy);
  if (B2_IS_NON_NULL(proxy.staticBody)) {
    b2DestroyBody(proxy.staticBody);
  } else if (Body2DProxy* body = proxy.attached) {
    for (b2ShapeId s : proxy.shapes) b2DestroyShape(s, false);
    std::erase(body->colliders, &proxy);
    MarkMassDirty(*body);
  }
  proxy.staticBody = b2_nullBodyId;
  proxy.shapes.clear();
  proxy.attached = nullptr;
  proxy.built = false;
}

void Physics2D::Impl::ForgetShapes(Collider2DProxy& proxy) {
  EndTouches(proxy);
  proxy.shapes.clear();
  proxy.attached = nullptr;
  proxy.built = false;
}

bool Physics2D::Impl::ColliderSettingsChanged(Collider2DProxy& proxy) {
  Collider2D& c = *proxy.collider;
  return c.IsTrigger != proxy.trigger || c.Friction != proxy.friction || c.Bounciness != proxy.bounciness ||
         !c.HasShape(proxy.shape, scratch);
}

bool Physics2D::Impl::ColliderPlacementChanged(Collider2DProxy& proxy) {
  Collider2D& c = *proxy.collider;
  if (proxy.attached != BodyFor(c)) return true;
  if (!proxy.attached) return c.Owner().LossyScale() != proxy.frameScale;
  const SceneObject& frame = proxy.attached->body->Owner();
  if (frame.LossyScale() != proxy.frameScale) return true;
  // A collider on the body's own object has no transforms in between: nothing to compose.
  return &c.Owner() != &frame && !(RelativePoseOf(c.Owner(), frame) == proxy.relative);
}

void Physics2D::Impl::Rebuild(Collider2DProxy& proxy) {
  DestroyShapes(proxy);
  BuildCollider(proxy);
}

void Physics2D::Impl::SyncPose(Body2DProxy& proxy) {
  SceneObject& owner = proxy.body->Owner();
  if (owner.Position() == proxy.syncedPosition && owner.Rotation() == proxy.syncedRotation) return;
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
  b2Body_SetTransform(proxy.id, ToB2(proxy.syncedPosition.XY()), RotationToB2(proxy.syncedRotation));
  b2Body_SetAwake(proxy.id, true);
  proxy.written = b2Body_GetTransform(proxy.id);
  changed = true;
}

void Physics2D::Impl::SyncPose(Collider2DProxy& proxy) {
  if (ColliderPlacementChanged(proxy)) return Rebuild(proxy);
  if (B2_IS_NULL(proxy.staticBody)) return;
  SceneObject& owner = proxy.collider->Owner();
  if (owner.Position() == proxy.syncedPosition && owner.Rotation() == proxy.syncedRotation) return;
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
  b2Body_SetTransform(proxy.staticBody, ToB2(proxy.syncedPosition.XY()), RotationToB2(proxy.syncedRotation));
  // Box2D leaves bodies asleep on scenery that moved away under them: they would hang in
  // the air. What touches it is what it touches.
  for (const Touch2D& t : proxy.touching)
    if (t.other->attached && B2_IS_NON_NULL(t.other->attached->id)) b2Body_SetAwake(t.other->attached->id, true);
  changed = true;
}

void Physics2D::Impl::DropGone() {
  if (bodiesGone) std::erase_if(bodies, [](const auto& p) { return p->gone; });
  if (collidersGone) std::erase_if(colliders, [](const auto& p) { return p->gone; });
  if (jointsGone) std::erase_if(joints, [](const auto& p) { return p->gone; });
  bodiesGone = collidersGone = jointsGone = false;
}

void Physics2D::Impl::Sync() {
  if (ending) return;
  if (bodiesGone || collidersGone || jointsGone) DropGone();
  if (membershipDirty) {
    membershipDirty = false;
    changed = true;
    for (auto& b : bodies)
      if (B2_IS_NULL(b->id)) BuildBody(*b);
    size_t shapes = 0;
    for (auto& c : colliders) {
      if (!c->built || c->attached != BodyFor(*c->collider)) Rebuild(*c);
      shapes += c->shapes.size();
    }
    // Room for a query or a leaving that meets every collider (a blast across the whole
    // level), made as the world's members change, so that play takes no memory for them.
    found.reserve(shapes);
    foundProxies.reserve(colliders.size());
    partners.reserve(colliders.size());
    // The ground and the walls may come to touch every piece that falls.
    for (auto& c : colliders)
      if (!c->attached) c->touching.reserve(colliders.size());
  }
  // Settings are compared only in a step after some tracked setting was written.
  if (TrackedWrites::Count != seenWrites) {
    seenWrites = TrackedWrites::Count;
    for (auto& p : bodies) changed |= ApplySettings(*p);
    for (auto& p : colliders)
      if (ColliderSettingsChanged(*p)) Rebuild(*p);
  }
  // Only what moved (or sits below something that moved) can have a new pose; what the
  // last step wrote back was left off the list.
  // Components are told apart by their class records (a pointer or two to follow), not by
  // dynamic_cast.
  static const ClassInfo& bodyClass = ClassRegistry::Of<Rigidbody2D>();
  static const ClassInfo& colliderClass = ClassRegistry::Of<Collider2D>();
  poses.Take([this](SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      Component* c = o.ComponentAt(i);
      const ClassInfo& k = c->Class();
      if (k.IsA(bodyClass)) {
        auto* body = static_cast<Rigidbody2D*>(c);
        if (body->_proxy && body->_world == self && B2_IS_NON_NULL(body->_proxy->id)) SyncPose(*body->_proxy);
      } else if (k.IsA(colliderClass)) {
        auto* collider = static_cast<Collider2D*>(c);
        if (collider->_proxy && collider->_world == self && collider->_proxy->built) SyncPose(*collider->_proxy);
      }
    }
  });
  // Last, so that a joint forms between bodies where their objects are now.
  if (jointsWaiting) FormJoints();
}

void Physics2D::Impl::MarkMassDirty(Body2DProxy& proxy) {
  proxy.massDirty = true;
  massPending = true;
}

void Physics2D::Impl::ApplyMassAndForces(bool forcesPending) {
  if (!massPending && !forcesPending) return;
  massPending = false;
  for (auto& p : bodies) {
    if (p->gone) continue;
    if (p->massDirty) ApplyMass(*p);
    Rigidbody2D& body = *p->body;
    // Written only when set, so that a body nobody pushes is only read.
    if (body._force != Vec2{}) {
      b2Body_ApplyForceToCenter(p->id, ToB2(body._force), true);
      body._force = {};
      changed = true;  // it wakes the body
    }
    if (body._torque != 0) {
      b2Body_ApplyTorque(p->id, body._torque, true);
      body._torque = 0;
      changed = true;
    }
  }
}

void Physics2D::Impl::WriteBack(Body2DProxy& proxy, const b2Transform& t) {
  Rigidbody2D& body = *proxy.body;
  proxy.velocityBefore = body._velocity;
  proxy.writtenStep = stepCount;
  body._velocity = FromB2(b2Body_GetLinearVelocity(proxy.id));
  body._angularVelocity = b2Body_GetAngularVelocity(proxy.id) * RadToDeg;
  if (t.p.x == proxy.written.p.x && t.p.y == proxy.written.p.y && t.q.s == proxy.written.q.s && t.q.c == proxy.written.q.c)
    return;
  proxy.written = t;
  SceneObject& owner = *proxy.owner;
  if (!owner.Parent()) {
    // A root's pose is its local pose: what is written is what is read back.
    const Vec3 position{t.p.x, t.p.y, owner.LocalPosition().z};
    owner.SetPositionAndRotation(position, Quat::AboutZ(t.q.c, t.q.s));
    proxy.syncedPosition = position;
    proxy.syncedRotation = owner.LocalRotation();
    return;
  }
  owner.SetPositionAndRotation({t.p.x, t.p.y, owner.Position().z}, Quat::AboutZ(t.q.c, t.q.s));
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
}

void Physics2D::Impl::Step(float step) {
  // With every body asleep and nothing changed, Box2D's step would leave the world as it
  // is, so a settled scene does not pay for one.
  const int awake = b2World_GetAwakeBodyCount(world);
  if (!changed && awake == 0) return;
  ++stepCount;
  // Handed out to the workers or not as the steps' own timing says is faster.
  if (workers) workers->BeginChosenStep(awake);
  b2World_Step(world, step, subSteps);
  if (workers) workers->EndChosenStep();
  // Box2D reports every body that was awake in the step, in its own order (with sleeping on,
  // not the joining order). A body whose object is a root with nothing watched below it (no
  // body or collider under it) is placed alone, so it is written back as it comes; the rest,
  // where a body may sit under another body's object, are written in joining order, so that a
  // parent is placed before its children.
  const b2BodyEvents events = b2World_GetBodyEvents(world);
  moved.clear();
  awakeBodies.clear();
  // Fetched some events ahead: the proxies, bodies and objects lie apart in memory, the
  // events do not (proxies two rounds ahead, what they point to one round ahead).
  constexpr int Ahead = 8;
  for (int i = 0; i < events.moveCount; ++i) {
    if (i + 2 * Ahead < events.moveCount) __builtin_prefetch(events.moveEvents[i + 2 * Ahead].userData);
    if (i + Ahead < events.moveCount) {
      const auto* ahead = static_cast<const Body2DProxy*>(events.moveEvents[i + Ahead].userData);
      // The pose and the watch counts lie in the object's first 80 bytes: two lines at most.
      __builtin_prefetch(ahead->owner);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead->owner) + 64);
      __builtin_prefetch(ahead->body);
    }
    const b2BodyMoveEvent& e = events.moveEvents[i];
    auto* proxy = static_cast<Body2DProxy*>(e.userData);
    const SceneObject& owner = *proxy->owner;
    if (owner.Parent() || owner.PoseWatchedBelow()) {
      moved.push_back({proxy, e.transform, e.fellAsleep});
      continue;
    }
    WriteBack(*proxy, e.transform);
    if (!e.fellAsleep) awakeBodies.push_back(proxy->body);
  }
  if (!moved.empty()) {
    std::sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) { return a.proxy->sequence < b.proxy->sequence; });
    for (const Moved& m : moved) {
      WriteBack(*m.proxy, m.pose);
      if (!m.asleep) awakeBodies.push_back(m.proxy->body);
    }
  }
  poses.ForgetNotedLeaves();  // the poses just written are known
  ReadEvents();
}

// ---- the system

Physics2D::Physics2D(int workers) : _impl(std::make_unique<Impl>(std::clamp(workers, 1, MaxWorkers))) {
  _impl->self = this;
}

int Physics2D::SubSteps() const { return _impl->subSteps; }

void Physics2D::SetSubSteps(int subSteps) { _impl->subSteps = std::max(subSteps, 1); }

int Physics2D::DefaultWorkers() { return WorkerPool::DefaultWorkers(); }

int Physics2D::Workers() const { return _impl->workers ? _impl->workers->Workers() : 1; }

Physics2D::~Physics2D() {
  // Components that outlive the world (a world removed in a test) must not call into it.
  for (auto& b : _impl->bodies) {
    if (b->gone) continue;
    b->body->Owner().WatchPose(_impl->poses, false);
    b->body->_world = nullptr, b->body->_proxy = nullptr;
  }
  for (auto& c : _impl->colliders) {
    if (c->gone) continue;
    c->collider->Owner().WatchPose(_impl->poses, false);
    c->collider->_world = nullptr, c->collider->_proxy = nullptr;
  }
  for (auto& j : _impl->joints)
    if (!j->gone) j->joint->_world = nullptr, j->joint->_proxy = nullptr;
}

Physics2D* Physics2D::Find() { return Host::FindSystem<Physics2D>(); }

void Physics2D::SetGravity(Vec2 gravity) {
  _gravity = gravity;
  b2World_SetGravity(_impl->world, ToB2(gravity));
  _impl->changed = true;
  for (auto& b : _impl->bodies)
    if (!b->gone && B2_IS_NON_NULL(b->id)) b2Body_SetAwake(b->id, true);  // a sleeping body would not feel the change
}

bool Physics2D::SleepingAllowed() const { return b2World_IsSleepingEnabled(_impl->world); }

void Physics2D::SetSleepingAllowed(bool allowed) {
  b2World_EnableSleeping(_impl->world, allowed);
  _impl->changed = true;
}

const std::vector<Rigidbody2D*>* Physics2D::MovingBodies() const {
  if (_impl->changed || _impl->membershipDirty) return nullptr;
  return &_impl->awakeBodies;
}

void Physics2D::OnHostEnding() { _impl->ending = true; }

void Physics2D::OnFixedStep(float step) {
  ++_fixedSteps;
  if (_impl->ending) return;
  _impl->Sync();
  _impl->ApplyMassAndForces(_forcesPending);
  _forcesPending = false;
  _impl->Step(step);
  _impl->changed = false;
  _impl->Deliver();
}

void Physics2D::Join(Rigidbody2D& body) {
  auto proxy = std::make_unique<Body2DProxy>();
  proxy->body = &body;
  proxy->sequence = _impl->nextSequence++;
  body._proxy = proxy.get();
  body.Owner().WatchPose(_impl->poses, true);
  _impl->bodies.push_back(std::move(proxy));
  _impl->membershipDirty = true;
}

void Physics2D::Leave(Rigidbody2D& body) {
  Body2DProxy* proxy = body._proxy;
  if (!proxy) return;
  if (_impl->ending) {
    for (Collider2DProxy* c : proxy->colliders) c->attached = nullptr, c->built = false;
    proxy->colliders.clear();
    proxy->gone = true;
    body.Owner().WatchPose(_impl->poses, false);
    body._proxy = nullptr;
    body._velocity = {}, body._angularVelocity = 0, body._force = {}, body._torque = 0;
    return;
  }
  if (!_impl->joints.empty()) _impl->BreakJoints(*proxy);
  // Its colliders lose their shapes with it; the next sync gives them a new home.
  for (Collider2DProxy* c : proxy->colliders) _impl->ForgetShapes(*c);
  proxy->colliders.clear();
  if (B2_IS_NON_NULL(proxy->id)) b2DestroyBody(proxy->id);
  proxy->id = b2_nullBodyId;
  proxy->gone = true;
  _impl->bodiesGone = true;
  _impl->changed = true;
  body.Owner().WatchPose(_impl->poses, false);
  body._proxy = nullptr;
  body._velocity = {};
  body._angularVelocity = 0;
  body._force = {};
  body._torque = 0;
  _impl->membershipDirty = true;
}

void Physics2D::Join(Collider2D& collider) {
  auto proxy = std::make_unique<Collider2DProxy>();
  proxy->collider = &collider;
  proxy->sequence = _impl->nextSequence++;
  // Room for the touches of a brick in a wall, so that play does not allocate for them.
  proxy->touching.reserve(8);
  // And for its shapes (a box or a circle is one), built at its first step, maybe in play.
  proxy->shapes.reserve(4);
  collider._proxy = proxy.get();
  collider.Owner().WatchPose(_impl->poses, true);
  _impl->colliders.push_back(std::move(proxy));
  _impl->membershipDirty = true;
}

void Physics2D::Leave(Collider2D& collider) {
  Collider2DProxy* proxy = collider._proxy;
  if (!proxy) return;
  if (_impl->ending) {
    if (Body2DProxy* b = proxy->attached) std::erase(b->colliders, proxy);
    proxy->attached = nullptr;
    proxy->gone = true;
    collider.Owner().WatchPose(_impl->poses, false);
    collider._proxy = nullptr;
    return;
  }
  _impl->DestroyShapes(*proxy);
  proxy->gone = true;
  _impl->collidersGone = true;
  _impl->changed = true;
  collider.Owner().WatchPose(_impl->poses, false);
  collider._proxy = nullptr;
}

Rigidbody2D* Physics2D::AttachedBody(const Collider2D& collider) {
  if (!collider._proxy) return nullptr;
  Body2DProxy* body = _impl->BodyFor(collider);
  return body ? body->body : nullptr;
}

void Physics2D::SetBodyVelocity(Rigidbody2D& body, Vec2 velocity) {
  if (B2_IS_NON_NULL(body._proxy->id)) b2Body_SetLinearVelocity(body._proxy->id, ToB2(velocity));
  _impl->changed = true;
}

void Physics2D::SetBodyAngularVelocity(Rigidbody2D& body, float degreesPerSecond) {
  if (B2_IS_NON_NULL(body._proxy->id)) b2Body_SetAngularVelocity(body._proxy->id, degreesPerSecond * DegToRad);
  _impl->changed = true;
}
