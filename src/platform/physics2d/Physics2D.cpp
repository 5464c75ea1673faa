#include "Physics2D.h"

#include <algorithm>

#include "Physics2DImpl.h"
#include "SceneObject.h"

namespace {
// Box2D's recommended iteration counts: stable stacks of bricks at a modest cost.
constexpr int VelocityIterations = 8;
constexpr int PositionIterations = 3;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

// ---- keeping Box2D in step with the objects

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
  b2BodyDef def;
  def.type = body.IsKinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToB2(proxy.syncedPosition.XY());
  def.angle = proxy.syncedRotation.AngleZ() * DegToRad;
  def.linearVelocity = ToB2(body._velocity);
  def.angularVelocity = body._angularVelocity * DegToRad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&proxy);
  proxy.b2 = world.CreateBody(&def);
  proxy.written = proxy.b2->GetTransform();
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
  b2Body& b = *proxy.b2;
  if (body.IsKinematic != proxy.kinematic) {
    // Box2D forgets the mass and the summed forces on a change of type; ours are kept.
    b.SetType(body.IsKinematic ? b2_kinematicBody : b2_dynamicBody);
    proxy.kinematic = body.IsKinematic;
    MarkMassDirty(proxy);
  }
  if (body.IsBullet != proxy.bullet) b.SetBullet(proxy.bullet = body.IsBullet);
  if (body.FreezeRotation != proxy.fixedRotation) b.SetFixedRotation(proxy.fixedRotation = body.FreezeRotation);
  if (body.GravityScale != proxy.gravityScale) b.SetGravityScale(proxy.gravityScale = body.GravityScale);
  if (body.Drag != proxy.drag) b.SetLinearDamping(proxy.drag = body.Drag);
  if (body.AngularDrag != proxy.angularDrag) b.SetAngularDamping(proxy.angularDrag = body.AngularDrag);
  if (body.Mass != proxy.mass) MarkMassDirty(proxy);
  return true;
}

void Physics2D::Impl::ApplyMass(Body2DProxy& proxy) {
  proxy.massDirty = false;
  changed = true;
  proxy.mass = proxy.body->Mass;
  b2Body& b = *proxy.b2;
  b.ResetMassData();
  if (b.GetType() != b2_dynamicBody) return;
  // Box2D weighs fixtures by density; scaling every density alike keeps the centre and the
  // spread of mass and gives the body the mass asked for.
  b2MassData data;
  b.GetMassData(&data);
  const float mass = std::max(proxy.body->Mass.Get(), Rigidbody2D::MinMass);
  const float ratio = data.mass > 0 ? mass / data.mass : 0;
  data.I *= ratio;
  data.mass = mass;
  b.SetMassData(&data);
}

void Physics2D::Impl::BuildCollider(Collider2DProxy& proxy) {
  Collider2D& c = *proxy.collider;
  c.GetShape(proxy.shape);
  proxy.trigger = c.IsTrigger;
  proxy.friction = c.Friction;
  proxy.bounciness = c.Bounciness;
  proxy.attached = BodyFor(c);
  b2Body* target = nullptr;
  if (proxy.attached) {
    SceneObject& frame = proxy.attached->body->Owner();
    proxy.relative = RelativePoseOf(c.Owner(), frame);
    proxy.frameScale = frame.LossyScale();
    target = proxy.attached->b2;
    MarkMassDirty(*proxy.attached);
  } else {
    proxy.relative = {};
    proxy.frameScale = c.Owner().LossyScale();
    proxy.syncedPosition = c.Owner().Position();
    proxy.syncedRotation = c.Owner().Rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(proxy.syncedPosition.XY());
    def.angle = proxy.syncedRotation.AngleZ() * DegToRad;
    proxy.staticBody = target = world.CreateBody(&def);
  }
  BuildFixtures2D(proxy, *target);
  proxy.built = true;
  changed = true;
}

void Physics2D::Impl::DestroyFixtures(Collider2DProxy& proxy) {
  if (proxy.staticBody) {
    world.DestroyBody(proxy.staticBody);
  } else if (proxy.attached && proxy.attached->b2) {
    for (b2Fixture* f : proxy.fixtures) proxy.attached->b2->DestroyFixture(f);
    MarkMassDirty(*proxy.attached);
  }
  proxy.staticBody = nullptr;
  proxy.fixtures.clear();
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
  DestroyFixtures(proxy);
  BuildCollider(proxy);
}

void Physics2D::Impl::SyncPose(Body2DProxy& proxy) {
  SceneObject& owner = proxy.body->Owner();
  if (owner.Position() == proxy.syncedPosition && owner.Rotation() == proxy.syncedRotation) return;
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
  proxy.b2->SetTransform(ToB2(proxy.syncedPosition.XY()), proxy.syncedRotation.AngleZ() * DegToRad);
  proxy.b2->SetAwake(true);
  proxy.written = proxy.b2->GetTransform();
  changed = true;
}

void Physics2D::Impl::SyncPose(Collider2DProxy& proxy) {
  if (ColliderPlacementChanged(proxy)) return Rebuild(proxy);
  if (!proxy.staticBody) return;
  SceneObject& owner = proxy.collider->Owner();
  if (owner.Position() == proxy.syncedPosition && owner.Rotation() == proxy.syncedRotation) return;
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
  proxy.staticBody->SetTransform(ToB2(proxy.syncedPosition.XY()), proxy.syncedRotation.AngleZ() * DegToRad);
  // Box2D leaves bodies asleep on scenery that moved away under them: they would hang in
  // the air.
  for (b2ContactEdge* e = proxy.staticBody->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  changed = true;
}

void Physics2D::Impl::Sync() {
  if (membershipDirty) {
    membershipDirty = false;
    changed = true;
    for (auto& b : bodies)
      if (!b->b2) BuildBody(*b);
    for (auto& c : colliders)
      if (!c->built || c->attached != BodyFor(*c->collider)) Rebuild(*c);
    built.clear();
    for (auto& b : bodies) built.push_back({b->b2, b.get()});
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
  poses.Take([this](SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
      Component* c = o.ComponentAt(i);
      if (auto* body = dynamic_cast<Rigidbody2D*>(c)) {
        if (body->_proxy && body->_world == self && body->_proxy->b2) SyncPose(*body->_proxy);
      } else if (auto* collider = dynamic_cast<Collider2D*>(c)) {
        if (collider->_proxy && collider->_world == self && collider->_proxy->built) SyncPose(*collider->_proxy);
      }
    }
  });
}

void Physics2D::Impl::MarkMassDirty(Body2DProxy& proxy) {
  proxy.massDirty = true;
  massPending = true;
}

void Physics2D::Impl::ApplyMassAndForces(bool forcesPending) {
  if (!massPending && !forcesPending) return;
  massPending = false;
  for (auto& p : bodies) {
    if (p->massDirty) ApplyMass(*p);
    Rigidbody2D& body = *p->body;
    // Written only when set, so that a body nobody pushes is only read.
    if (body._force != Vec2{}) {
      p->b2->ApplyForceToCenter(ToB2(body._force), true);
      body._force = {};
      changed = true;  // it wakes the body
    }
    if (body._torque != 0) {
      p->b2->ApplyTorque(body._torque, true);
      body._torque = 0;
      changed = true;
    }
  }
}

void Physics2D::Impl::FindAwake(std::vector<Body2DProxy*>& out) {
  out.clear();
  for (const BuiltBody2D& b : built)
    if (b.b2->IsAwake()) out.push_back(b.proxy);
}

void Physics2D::Impl::WriteBack(Body2DProxy& proxy) {
  const b2Transform& t = proxy.b2->GetTransform();
  Rigidbody2D& body = *proxy.body;
  body._velocity = FromB2(proxy.b2->GetLinearVelocity());
  body._angularVelocity = proxy.b2->GetAngularVelocity() * RadToDeg;
  if (t.p == proxy.written.p && t.q.s == proxy.written.q.s && t.q.c == proxy.written.q.c) return;
  proxy.written = t;
  SceneObject& owner = body.Owner();
  owner.SetPositionAndRotation({t.p.x, t.p.y, owner.Position().z}, Quat::AboutZ(t.q.c, t.q.s));
  proxy.syncedPosition = owner.Position();
  proxy.syncedRotation = owner.Rotation();
}

void Physics2D::Impl::Step(float step) {
  // Only awake bodies move in a step, and they are the ones awake before it (some fall
  // asleep at its end) or after it (some are woken by contacts). Between steps the awake
  // set changes only through what `changed` records; otherwise the last step's set holds.
  if (changed) FindAwake(awake);
  // With every body asleep and nothing changed, Box2D's step would leave the world as it
  // is, so a settled scene does not pay for one.
  if (!changed && awake.empty()) return;
  world.Step(step, VelocityIterations, PositionIterations);
  FindAwake(stepped);
  // Both lists are in joining order: merged, each body is written once, parents first.
  for (size_t i = 0, j = 0; i < awake.size() || j < stepped.size();) {
    const bool before = j == stepped.size() || (i < awake.size() && awake[i]->sequence <= stepped[j]->sequence);
    Body2DProxy* p = before ? awake[i++] : stepped[j++];
    if (before && j < stepped.size() && stepped[j] == p) ++j;
    WriteBack(*p);
  }
  awake.swap(stepped);
  awakeBodies.clear();
  for (Body2DProxy* p : awake) awakeBodies.push_back(p->body);
  poses.ForgetNotedLeaves();  // the poses just written are known
}

// ---- the system

Physics2D::Physics2D() : _impl(std::make_unique<Impl>()) { _impl->self = this; }

Physics2D::~Physics2D() {
  // Components that outlive the world (a world removed in a test) must not call into it.
  for (auto& b : _impl->bodies) {
    b->body->Owner().WatchPose(false);
    b->body->_world = nullptr, b->body->_proxy = nullptr;
  }
  for (auto& c : _impl->colliders) {
    c->collider->Owner().WatchPose(false);
    c->collider->_world = nullptr, c->collider->_proxy = nullptr;
  }
}

Physics2D* Physics2D::Find() {
  Host* host = Host::CurrentOrNull();
  return host ? host->GetSystem<Physics2D>() : nullptr;
}

void Physics2D::SetGravity(Vec2 gravity) {
  _gravity = gravity;
  _impl->world.SetGravity(ToB2(gravity));
  _impl->changed = true;
  for (auto& b : _impl->bodies)
    if (b->b2) b->b2->SetAwake(true);  // a sleeping body would not feel the change
}

bool Physics2D::SleepingAllowed() const { return _impl->world.GetAllowSleeping(); }

void Physics2D::SetSleepingAllowed(bool allowed) {
  _impl->world.SetAllowSleeping(allowed);
  _impl->changed = true;
}

const std::vector<Rigidbody2D*>* Physics2D::MovingBodies() const {
  if (_impl->changed || _impl->membershipDirty) return nullptr;
  return &_impl->awakeBodies;
}

void Physics2D::OnFixedStep(float step) {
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
  body.Owner().WatchPose(true);
  _impl->bodies.push_back(std::move(proxy));
  _impl->membershipDirty = true;
}

void Physics2D::Leave(Rigidbody2D& body) {
  Body2DProxy* proxy = body._proxy;
  if (!proxy) return;
  // Its colliders lose their fixtures with it; the next sync gives them a new home.
  for (auto& c : _impl->colliders)
    if (c->attached == proxy) {
      c->fixtures.clear();
      c->built = false;
      c->attached = nullptr;
    }
  if (proxy->b2) _impl->world.DestroyBody(proxy->b2);
  std::erase(_impl->awake, proxy);
  std::erase(_impl->awakeBodies, &body);
  std::erase_if(_impl->built, [proxy](const BuiltBody2D& b) { return b.proxy == proxy; });
  _impl->changed = true;
  body.Owner().WatchPose(false);
  body._proxy = nullptr;
  body._velocity = {};
  body._angularVelocity = 0;
  body._force = {};
  body._torque = 0;
  std::erase_if(_impl->bodies, [proxy](const auto& p) { return p.get() == proxy; });
  _impl->membershipDirty = true;
}

void Physics2D::Join(Collider2D& collider) {
  auto proxy = std::make_unique<Collider2DProxy>();
  proxy->collider = &collider;
  proxy->sequence = _impl->nextSequence++;
  collider._proxy = proxy.get();
  collider.Owner().WatchPose(true);
  _impl->colliders.push_back(std::move(proxy));
  _impl->membershipDirty = true;
}

void Physics2D::Leave(Collider2D& collider) {
  Collider2DProxy* proxy = collider._proxy;
  if (!proxy) return;
  _impl->DestroyFixtures(*proxy);
  _impl->changed = true;
  collider.Owner().WatchPose(false);
  collider._proxy = nullptr;
  std::erase_if(_impl->colliders, [proxy](const auto& p) { return p.get() == proxy; });
}

Rigidbody2D* Physics2D::AttachedBody(const Collider2D& collider) {
  if (!collider._proxy) return nullptr;
  Body2DProxy* body = _impl->BodyFor(collider);
  return body ? body->body : nullptr;
}

void Physics2D::SetBodyVelocity(Rigidbody2D& body, Vec2 velocity) {
  if (b2Body* b = body._proxy->b2) b->SetLinearVelocity(ToB2(velocity));
  _impl->changed = true;
}

void Physics2D::SetBodyAngularVelocity(Rigidbody2D& body, float degreesPerSecond) {
  if (b2Body* b = body._proxy->b2) b->SetAngularVelocity(degreesPerSecond * DegToRad);
  _impl->changed = true;
}
