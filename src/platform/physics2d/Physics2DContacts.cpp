// Contacts: recorded while Box2D steps or changes, delivered after the step.
#include <exception>
#include <utility>

#include "Physics2DImpl.h"
#include "SceneObject.h"

namespace {
Collider2DProxy& ProxyOf(b2Fixture& f) { return *reinterpret_cast<Collider2DProxy*>(f.GetUserData().pointer); }

Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

template <class Call>
void Tell(Component& c, const char* hook, Call&& call) {
  try {
    call();
  } catch (...) {
    Host::ReportError(&c, hook, std::current_exception());
  }
}

// Calls every live listener on `object`, in component order; listeners may deactivate it.
template <class Call>
void TellListeners(SceneObject& object, const char* hook, Call&& call) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    Component* c = object.ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* listener = dynamic_cast<ContactListener2D*>(c)) Tell(*c, hook, [&] { call(*listener); });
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

int& ContactRecorder2D::CountFor(uint64_t a, uint64_t b) {
  if (a > b) std::swap(a, b);
  for (auto& t : _touching)
    if (t.a == a && t.b == b) return t.count;
  _touching.push_back({a, b, 0});
  return _touching.back().count;
}

void ContactRecorder2D::Forget(uint64_t a, uint64_t b) {
  if (a > b) std::swap(a, b);
  std::erase_if(_touching, [a, b](const Touching& t) { return t.a == a && t.b == b; });
}

// The event for a contact between two colliders, with the bodies' velocities as they are
// now: in BeginContact that is before the solver runs, so the velocities the bodies met with.
static ContactEvent2D EventFor(b2Contact& contact, bool begin) {
  b2Fixture& fa = *contact.GetFixtureA();
  b2Fixture& fb = *contact.GetFixtureB();
  ContactEvent2D e;
  e.begin = begin;
  e.trigger = fa.IsSensor() || fb.IsSensor();
  e.a = ProxyOf(fa).collider;
  e.b = ProxyOf(fb).collider;
  e.velocityA = FromB2(fa.GetBody()->GetLinearVelocity());
  e.velocityB = FromB2(fb.GetBody()->GetLinearVelocity());
  if (begin && contact.GetManifold()->pointCount > 0) {
    b2WorldManifold m;
    contact.GetWorldManifold(&m);
    e.point = FromB2(m.points[0]);
    e.normal = FromB2(m.normal);
  }
  // The side that joined the world first hears first, whatever order Box2D keeps.
  if (ProxyOf(fa).sequence > ProxyOf(fb).sequence) {
    std::swap(e.a, e.b);
    std::swap(e.velocityA, e.velocityB);
    e.normal = -e.normal;
  }
  return e;
}

void ContactRecorder2D::BeginContact(b2Contact* contact) {
  const uint64_t a = ProxyOf(*contact->GetFixtureA()).sequence, b = ProxyOf(*contact->GetFixtureB()).sequence;
  if (CountFor(a, b)++ > 0) return;
  events.push_back(EventFor(*contact, true));
}

void ContactRecorder2D::EndContact(b2Contact* contact) {
  const uint64_t a = ProxyOf(*contact->GetFixtureA()).sequence, b = ProxyOf(*contact->GetFixtureB()).sequence;
  if (--CountFor(a, b) > 0) return;
  Forget(a, b);
  events.push_back(EventFor(*contact, false));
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
