// Contacts: read from Box2D's events after the step (or recorded as shapes go), delivered
// after the step.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2DImpl.h"

namespace {
template <class Call>
void Tell(Component& c, const char* hook, Call&& call) {
  try {
    call();
  } catch (...) {
    Host::ReportError(&c, hook, std::current_exception());
  }
}

// The listener part of a component, or null when its class is no listener. A class's
// listener part lies at the same distance from its component part in every object of that
// class, so a dynamic_cast is made once a class, the first time a contact meets it; a
// contact then costs a look through this short table (a scene has a few dozen classes) for
// each component of the two objects.
ContactListener2D* AsListener(Component* c) {
  struct Kind {
    const std::type_info* type;
    bool listener;
    std::ptrdiff_t offset;  // from the component part to the listener part, in bytes
  };
  thread_local std::vector<Kind> kinds;
  const std::type_info& type = typeid(*c);
  auto* bytes = reinterpret_cast<char*>(c);
  for (const Kind& k : kinds)
    if (k.type == &type) return k.listener ? reinterpret_cast<ContactListener2D*>(bytes + k.offset) : nullptr;
  auto* listener = dynamic_cast<ContactListener2D*>(c);
  kinds.push_back({&type, listener != nullptr, listener ? reinterpret_cast<char*>(listener) - bytes : 0});
  return listener;
}

// Calls every live listener on `object`, in component order; listeners may deactivate it.
template <class Call>
void TellListeners(SceneObject& object, const char* hook, Call&& call) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    Component* c = object.ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* listener = AsListener(c)) Tell(*c, hook, [&] { call(*listener); });
  }
}

void DeliverSide(const ContactEvent2D& e, Collider2D& self, Collider2D& other, Vec2 selfVelocity,
                 Vec2 otherVelocity, Vec2 normal) {
  if (!self.InWorld()) return;  // it left the world: it hears nothing more
  SceneObject& own = self.Owner();
  Rigidbody2D* body = self.AttachedRigidbody();
  SceneObject* bodyObject = body && &body->Owner() != &own ? &body->Owner() : nullptr;
  if (e.trigger) {
    const char* hook = e.begin ? "OnTriggerEnter2D" : "OnTriggerExit2D";
    auto call = [&](ContactListener2D& l) { e.begin ? l.OnTriggerEnter2D(other) : l.OnTriggerExit2D(other); };
    TellListeners(own, hook, call);
    if (bodyObject) TellListeners(*bodyObject, hook, call);
    return;
  }
  Collision2D collision;
  collision.OtherCollider = &other;
  collision.OtherObject = &other.Owner();
  collision.OtherBody = other.AttachedRigidbody();
  collision.OwnCollider = &self;
  collision.RelativeVelocity = otherVelocity - selfVelocity;
  collision.Point = e.point;
  collision.Normal = normal;
  const char* hook = e.begin ? "OnCollisionEnter2D" : "OnCollisionExit2D";
  auto call = [&](ContactListener2D& l) { e.begin ? l.OnCollisionEnter2D(collision) : l.OnCollisionExit2D(collision); };
  TellListeners(own, hook, call);
  if (bodyObject) TellListeners(*bodyObject, hook, call);
}
}  // namespace

bool ContactRecorder2D::Begin(Collider2DProxy& a, Collider2DProxy& b) {
  for (Touch2D& t : a.touching)
    if (t.other == &b) {
      ++t.count;
      for (Touch2D& u : b.touching)
        if (u.other == &a) ++u.count;
      return false;
    }
  a.touching.push_back({&b, 1});
  b.touching.push_back({&a, 1});
  return true;
}

bool ContactRecorder2D::End(Collider2DProxy& a, Collider2DProxy& b) {
  auto at = std::find_if(a.touching.begin(), a.touching.end(), [&b](const Touch2D& t) { return t.other == &b; });
  if (at == a.touching.end()) return false;
  auto bt = std::find_if(b.touching.begin(), b.touching.end(), [&a](const Touch2D& t) { return t.other == &a; });
  if (--at->count > 0) {
    --bt->count;
    return false;
  }
  // Order among the touches does not matter: swapped out.
  *at = a.touching.back();
  a.touching.pop_back();
  *bt = b.touching.back();
  b.touching.pop_back();
  return true;
}

void ContactRecorder2D::Forget(Collider2DProxy& proxy, std::vector<Collider2DProxy*>& out) {
  out.clear();
  for (const Touch2D& t : proxy.touching) {
    Collider2DProxy& other = *t.other;
    auto it = std::find_if(other.touching.begin(), other.touching.end(), [&proxy](const Touch2D& u) { return u.other == &proxy; });
    *it = other.touching.back();
    other.touching.pop_back();
    out.push_back(&other);
  }
  proxy.touching.clear();
  // In joining order, as every list the world hands out.
  std::sort(out.begin(), out.end(), [](const Collider2DProxy* x, const Collider2DProxy* y) { return x->sequence < y->sequence; });
}

void Physics2D::Impl::Record(bool begin, bool trigger, Collider2DProxy& a, Collider2DProxy& b, Vec2 va, Vec2 vb,
                             Vec2 point, Vec2 normal) {
  ContactEvent2D e;
  e.begin = begin;
  e.trigger = trigger;
  e.a = a.collider;
  e.b = b.collider;
  e.velocityA = va;
  e.velocityB = vb;
  e.point = point;
  e.normal = normal;
  // The side that joined the world first hears first, whatever order Box2D keeps.
  if (a.sequence > b.sequence) {
    std::swap(e.a, e.b);
    std::swap(e.velocityA, e.velocityB);
    e.normal = -e.normal;
  }
  recorder.events.push_back(std::move(e));
}

Vec2 Physics2D::Impl::VelocityBefore(const Collider2DProxy& proxy) const {
  const Body2DProxy* body = proxy.attached;
  if (!body) return {};
  return body->writtenStep == stepCount ? body->velocityBefore : body->body->_velocity;
}

void Physics2D::Impl::EndTouches(Collider2DProxy& proxy) {
  if (proxy.touching.empty()) return;
  recorder.Forget(proxy, partners);
  auto velocity = [](const Collider2DProxy& p) { return p.attached ? p.attached->body->_velocity : Vec2{}; };
  for (Collider2DProxy* other : partners)
    Record(false, proxy.trigger || other->trigger, proxy, *other, velocity(proxy), velocity(*other), {}, {});
}

namespace {
// A shape's collider, or null for a shape that is gone (Box2D reports the ends of touches
// of destroyed shapes; ours were reported when they went).
Collider2DProxy* ColliderOf(b2ShapeId shape) {
  return b2Shape_IsValid(shape) ? static_cast<Collider2DProxy*>(b2Shape_GetUserData(shape)) : nullptr;
}

// Box2D's sensors see every shape; as with solid shapes, a touch needs a body that forces
// move on one side at least (scenery and kinematic bodies do not touch each other).
bool Dynamic(const Collider2DProxy& p) { return p.attached && !p.attached->kinematic; }
}  // namespace

void Physics2D::Impl::ReadEvents() {
  // Ends first: a touch that Box2D ended between steps (a body made kinematic) and that
  // began again in the step is then an end and a begin, in that order.
  const b2ContactEvents contacts = b2World_GetContactEvents(world);
  for (int i = 0; i < contacts.endCount; ++i) {
    const b2ContactEndTouchEvent& e = contacts.endEvents[i];
    Collider2DProxy* a = ColliderOf(e.shapeIdA);
    Collider2DProxy* b = ColliderOf(e.shapeIdB);
    if (a && b && recorder.End(*a, *b)) Record(false, false, *a, *b, VelocityBefore(*a), VelocityBefore(*b), {}, {});
  }
  for (int i = 0; i < contacts.beginCount; ++i) {
    const b2ContactBeginTouchEvent& e = contacts.beginEvents[i];
    Collider2DProxy* a = ColliderOf(e.shapeIdA);
    Collider2DProxy* b = ColliderOf(e.shapeIdB);
    if (!a || !b || !recorder.Begin(*a, *b)) continue;
    Vec2 point, normal;
    if (e.manifold.pointCount > 0) {
      point = FromB2(e.manifold.points[0].point);
      normal = FromB2(e.manifold.normal);
    }
    Record(true, false, *a, *b, VelocityBefore(*a), VelocityBefore(*b), point, normal);
  }
  const b2SensorEvents sensors = b2World_GetSensorEvents(world);
  for (int i = 0; i < sensors.endCount; ++i) {
    const b2SensorEndTouchEvent& e = sensors.endEvents[i];
    Collider2DProxy* a = ColliderOf(e.sensorShapeId);
    Collider2DProxy* b = ColliderOf(e.visitorShapeId);
    if (a && b && recorder.End(*a, *b)) Record(false, true, *a, *b, VelocityBefore(*a), VelocityBefore(*b), {}, {});
  }
  for (int i = 0; i < sensors.beginCount; ++i) {
    const b2SensorBeginTouchEvent& e = sensors.beginEvents[i];
    Collider2DProxy* a = ColliderOf(e.sensorShapeId);
    Collider2DProxy* b = ColliderOf(e.visitorShapeId);
    if (!a || !b || (!Dynamic(*a) && !Dynamic(*b)) || !recorder.Begin(*a, *b)) continue;
    Record(true, true, *a, *b, VelocityBefore(*a), VelocityBefore(*b), {}, {});
  }
}

void Physics2D::Impl::Deliver() {
  auto& events = recorder.events;
  // Listeners may change the world, which can end contacts and add events: they are
  // delivered in this same pass, after the ones before them.
  for (size_t i = 0; i < events.size(); ++i) {
    const ContactEvent2D e = events[i];
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    if (!a || !b) continue;
    DeliverSide(e, *a, *b, e.velocityA, e.velocityB, e.normal);
    if (e.a.Get() && e.b.Get()) DeliverSide(e, *b, *a, e.velocityB, e.velocityA, -e.normal);
  }
  events.clear();
}
