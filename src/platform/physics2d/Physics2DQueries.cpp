// Point and circle queries.
#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2DImpl.h"

namespace {
// A point query looks in a box this small around the point (metres).
constexpr float PointSlack = 1e-4f;

bool Collect(b2ShapeId shape, void* context) {
  static_cast<std::vector<b2ShapeId>*>(context)->push_back(shape);
  return true;
}

Collider2DProxy& ProxyOf(b2ShapeId s) { return *static_cast<Collider2DProxy*>(b2Shape_GetUserData(s)); }

// Every shape whose box meets the box of centre `c` and half size `half`, into `out`.
void QueryBox(b2WorldId world, b2Vec2 c, float half, std::vector<b2ShapeId>& out) {
  out.clear();
  const b2AABB box{{c.x - half, c.y - half}, {c.x + half, c.y + half}};
  b2World_OverlapAABB(world, box, b2DefaultQueryFilter(), Collect, &out);
}

bool Wanted(const Collider2DProxy& p, uint32_t layerMask, bool hitTriggers) {
  if (!hitTriggers && p.trigger) return false;
  return (layerMask & (1u << p.collider->Owner().Layer())) != 0;
}

// The shape's core (its points, in its body's space) and its radius.
b2ShapeProxy CoreOf(b2ShapeId s) {
  switch (b2Shape_GetType(s)) {
    case b2_circleShape: {
      const b2Circle c = b2Shape_GetCircle(s);
      return b2MakeProxy(&c.center, 1, c.radius);
    }
    case b2_polygonShape: {
      const b2Polygon p = b2Shape_GetPolygon(s);
      return b2MakeProxy(p.vertices, p.count, p.radius);
    }
    case b2_segmentShape: {
      const b2Segment g = b2Shape_GetSegment(s);
      const b2Vec2 points[2] = {g.point1, g.point2};
      return b2MakeProxy(points, 2, 0);
    }
    default:
      return {};  // the world makes no other kind
  }
}
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  if (_impl->ending) return nullptr;
  _impl->Sync();
  auto& found = _impl->found;
  const b2Vec2 p{point.x, point.y};
  QueryBox(_impl->world, p, PointSlack, found);
  Collider2DProxy* best = nullptr;
  for (b2ShapeId s : found) {
    Collider2DProxy& proxy = ProxyOf(s);
    if (!Wanted(proxy, layerMask, QueriesHitTriggers) || !b2Shape_TestPoint(s, p)) continue;
    if (!best || proxy.sequence > best->sequence) best = &proxy;
  }
  return best ? best->collider : nullptr;
}

size_t Physics2D::ColliderCount() const { return _impl->colliders.size(); }

void Physics2D::OverlapCircleAll(Vec2 centre, float radius, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  if (!(radius >= 0) || _impl->ending) return;
  _impl->Sync();
  auto& found = _impl->found;
  const b2Vec2 c{centre.x, centre.y};
  QueryBox(_impl->world, c, radius, found);

  const uint64_t stamp = ++_impl->queryStamp;
  auto& proxies = _impl->foundProxies;
  proxies.clear();
  b2DistanceInput in{};
  in.proxyA = b2MakeProxy(&c, 1, 0);
  in.transformA = b2Transform_identity;
  in.useRadii = false;
  for (b2ShapeId s : found) {
    Collider2DProxy& proxy = ProxyOf(s);
    if (proxy.queryStamp == stamp || !Wanted(proxy, layerMask, QueriesHitTriggers)) continue;
    // The box only says the shapes may meet: measure the gap between the probe's centre and
    // the shape's core, plus the shape's radius, for an exact answer.
    in.proxyB = CoreOf(s);
    in.transformB = b2Body_GetTransform(b2Shape_GetBody(s));
    b2SimplexCache cache{};
    const b2DistanceOutput result = b2ShapeDistance(&in, &cache, nullptr, 0);
    if (!(result.distance <= radius + in.proxyB.radius)) continue;
    proxy.queryStamp = stamp;
    proxies.push_back(&proxy);
  }
  std::sort(proxies.begin(), proxies.end(), [](const Collider2DProxy* a, const Collider2DProxy* b) {
    return a->sequence < b->sequence;
  });
  for (Collider2DProxy* p : proxies) out.push_back(p->collider);
}
