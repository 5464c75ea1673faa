#include "platform/physics2d/PlainCopy2D.h"

#include <utility>
#include <vector>

#include "platform/physics2d/Physics2DImpl.h"

struct PlainCopy2D::Impl {
  b2WorldId world = b2_nullWorldId;
  int subSteps = 1;
  std::vector<b2BodyId> dynamic;
  ~Impl() {
    if (B2_IS_NON_NULL(world)) b2DestroyWorld(world);
  }
};

namespace {
void CopyShape(b2ShapeId from, b2BodyId to) {
  b2ShapeDef def = b2DefaultShapeDef();
  def.material = b2Shape_GetSurfaceMaterial(from);
  def.density = b2Shape_GetDensity(from);
  def.filter = b2Shape_GetFilter(from);
  def.isSensor = b2Shape_IsSensor(from);
  def.enableSensorEvents = b2Shape_AreSensorEventsEnabled(from);
  def.enableContactEvents = b2Shape_AreContactEventsEnabled(from);
  def.updateBodyMass = false;  // the mass is copied whole afterwards
  switch (b2Shape_GetType(from)) {
    case b2_circleShape: {
      const b2Circle c = b2Shape_GetCircle(from);
      b2CreateCircleShape(to, &def, &c);
      break;
    }
    case b2_polygonShape: {
      const b2Polygon p = b2Shape_GetPolygon(from);
      b2CreatePolygonShape(to, &def, &p);
      break;
    }
    case b2_segmentShape: {
      const b2Segment g = b2Shape_GetSegment(from);
      b2CreateSegmentShape(to, &def, &g);
      break;
    }
    case b2_capsuleShape: {
      const b2Capsule c = b2Shape_GetCapsule(from);
      b2CreateCapsuleShape(to, &def, &c);
      break;
    }
    default:
      break;  // the world makes no other kind
  }
}

// A copy of the body in `to`, and whether it is one that forces move.
std::pair<b2BodyId, bool> CopyBody(b2BodyId from, b2WorldId to, std::vector<b2ShapeId>& shapes) {
  b2BodyDef def = b2DefaultBodyDef();
  def.type = b2Body_GetType(from);
  const b2Transform pose = b2Body_GetTransform(from);
  def.position = pose.p;
  def.rotation = pose.q;
  def.linearVelocity = b2Body_GetLinearVelocity(from);
  def.angularVelocity = b2Body_GetAngularVelocity(from);
  def.linearDamping = b2Body_GetLinearDamping(from);
  def.angularDamping = b2Body_GetAngularDamping(from);
  def.gravityScale = b2Body_GetGravityScale(from);
  def.isAwake = b2Body_IsAwake(from);
  def.isBullet = b2Body_IsBullet(from);
  def.fixedRotation = b2Body_IsFixedRotation(from);
  const b2BodyId body = b2CreateBody(to, &def);
  shapes.resize(static_cast<size_t>(b2Body_GetShapeCount(from)));
  b2Body_GetShapes(from, shapes.data(), static_cast<int>(shapes.size()));
  for (b2ShapeId s : shapes) CopyShape(s, body);
  if (def.type != b2_dynamicBody) return {body, false};
  b2Body_SetMassData(body, b2Body_GetMassData(from));
  return {body, true};
}
}  // namespace

PlainCopy2D::PlainCopy2D(const Physics2D& source) : _impl(std::make_unique<Impl>()) {
  const Physics2D::Impl& from = *source._impl;
  b2WorldDef def = b2DefaultWorldDef();
  def.gravity = b2World_GetGravity(from.world);
  def.enableSleep = b2World_IsSleepingEnabled(from.world);
  _impl->world = b2CreateWorld(&def);
  _impl->subSteps = from.subSteps;
  std::vector<b2ShapeId> shapes;
  // In joining order, as the world built them.
  for (const auto& b : from.bodies)
    if (!b->gone && B2_IS_NON_NULL(b->id))
      if (auto [body, dynamic] = CopyBody(b->id, _impl->world, shapes); dynamic) _impl->dynamic.push_back(body);
  for (const auto& c : from.colliders)
    if (!c->gone && B2_IS_NON_NULL(c->staticBody)) CopyBody(c->staticBody, _impl->world, shapes);
}

PlainCopy2D::~PlainCopy2D() = default;

void PlainCopy2D::Step(float step) { b2World_Step(_impl->world, step, _impl->subSteps); }

int PlainCopy2D::DynamicBodies() const { return static_cast<int>(_impl->dynamic.size()); }

int PlainCopy2D::AwakeBodies() const { return b2World_GetAwakeBodyCount(_impl->world); }

void PlainCopy2D::Positions(std::vector<Vec2>& out) const {
  out.clear();
  for (b2BodyId b : _impl->dynamic) out.push_back(FromB2(b2Body_GetPosition(b)));
}
