// Point and circle queries.
#include <algorithm>

#include "Physics2DImpl.h"
#include "SceneObject.h"

namespace {
// A point query looks in a box this small around the point (metres).
constexpr float PointSlack = 1e-4f;

struct Collect final : b2QueryCallback {
  std::vector<b2Fixture*>& out;
  explicit Collect(std::vector<b2Fixture*>& o) : out(o) {}
  bool ReportFixture(b2Fixture* fixture) override {
    out.push_back(fixture);
    return true;
  }
};

Collider2DProxy& ProxyOf(b2Fixture& f) { return *reinterpret_cast<Collider2DProxy*>(f.GetUserData().pointer); }

// Every fixture whose box meets the box of centre `c` and half size `half`, into `out`.
void QueryBox(b2World& world, b2Vec2 c, float half, std::vector<b2Fixture*>& out) {
  out.clear();
  Collect collect(out);
  b2AABB box;
  box.lowerBound = c - b2Vec2(half, half);
  box.upperBound = c + b2Vec2(half, half);
  world.QueryAABB(&collect, box);
}

bool Wanted(const Collider2DProxy& p, uint32_t layerMask, bool hitTriggers) {
  if (!hitTriggers && p.trigger) return false;
  return (layerMask & (1u << p.collider->Owner().Layer())) != 0;
}
}  // namespace

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  _impl->Sync();
  auto& found = _impl->found;
  const b2Vec2 p(point.x, point.y);
  QueryBox(_impl->world, p, PointSlack, found);
  Collider2DProxy* best = nullptr;
  for (b2Fixture* f : found) {
    Collider2DProxy& proxy = ProxyOf(*f);
    if (!Wanted(proxy, layerMask, QueriesHitTriggers) || !f->TestPoint(p)) continue;
    if (!best || proxy.sequence > best->sequence) best = &proxy;
  }
  return best ? best->collider : nullptr;
}

void Physics2D::OverlapCircleAll(Vec2 centre, float radius, std::vector<Collider2D*>& out, uint32_t layerMask) {
  out.clear();
  if (!(radius >= 0)) return;
  _impl->Sync();
  auto& found = _impl->found;
  const b2Vec2 c(centre.x, centre.y);
  QueryBox(_impl->world, c, radius, found);

  b2CircleShape probe;
  probe.m_radius = radius;
  b2Transform probePose(c, b2Rot(0));
  const uint64_t stamp = ++_impl->queryStamp;
  auto& proxies = _impl->foundProxies;
  proxies.clear();
  for (b2Fixture* f : found) {
    Collider2DProxy& proxy = ProxyOf(*f);
    if (proxy.queryStamp == stamp || !Wanted(proxy, layerMask, QueriesHitTriggers)) continue;
    // The box only says the shapes may meet: measure the gap between the probe's centre and
    // the shape's core, leaving out Box2D's thin polygon skin, for an exact answer.
    const b2Shape& shape = *f->GetShape();
    bool hit = false;
    for (int32 child = 0; child < shape.GetChildCount() && !hit; ++child) {
      b2DistanceInput in;
      in.proxyA.Set(&probe, 0);
      in.proxyB.Set(&shape, child);
      in.transformA = probePose;
      in.transformB = f->GetBody()->GetTransform();
      in.useRadii = false;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput result;
      b2Distance(&result, &cache, &in);
      const float reach = radius + (shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f);
      hit = result.distance <= reach;
    }
    if (!hit) continue;
    proxy.queryStamp = stamp;
    proxies.push_back(&proxy);
  }
  std::sort(proxies.begin(), proxies.end(), [](const Collider2DProxy* a, const Collider2DProxy* b) {
    return a->sequence < b->sequence;
  });
  for (Collider2DProxy* p : proxies) out.push_back(p->collider);
}
