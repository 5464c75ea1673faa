#include "bench/PlainTowerWorld.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

struct PlainTowerWorld::Impl {
  // Held by reference: Step and Displaced read it again, so the workload must outlive this world.
  const TowerWorkload& workload;
  b2World world;
  std::vector<b2Body*> dynamic;

  Impl(const TowerWorkload& w) : workload(w), world(b2Vec2(w.GravityX, w.GravityY)) {}
};

PlainTowerWorld::PlainTowerWorld(const TowerWorkload& workload, bool sleeping)
    : _impl(std::make_unique<Impl>(workload)) {
  b2World& world = _impl->world;
  world.SetAllowSleeping(sleeping);
  for (const TowerBody& b : workload.Bodies) {
    b2BodyDef def;
    def.type = b.BodyKind == TowerBody::Kind::Ground ? b2_staticBody : b2_dynamicBody;
    def.position.Set(b.X, b.Y);
    if (b.BodyKind == TowerBody::Kind::Projectile) def.linearVelocity.Set(b.Vx, b.Vy);
    b2Body* body = world.CreateBody(&def);
    // Both shapes are declared outside the branch because the fixture definition only points at
    // one; it must still exist when CreateFixture clones it.
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fixture;
    if (b.BodyKind == TowerBody::Kind::Ground || b.BodyKind == TowerBody::Kind::Box) {
      box.SetAsBox(b.HalfW, b.HalfH);
      fixture.shape = &box;
    } else {
      circle.m_radius = b.Radius;
      fixture.shape = &circle;
    }
    fixture.density = b.Density;
    fixture.friction = b.Friction;
    body->CreateFixture(&fixture);
    if (def.type == b2_dynamicBody) _impl->dynamic.push_back(body);
  }
}

PlainTowerWorld::~PlainTowerWorld() = default;

void PlainTowerWorld::Step() {
  const TowerWorkload& w = _impl->workload;
  _impl->world.Step(w.Step, w.VelocityIterations, w.PositionIterations);
}

double PlainTowerWorld::Checksum() const {
  double sum = 0;
  for (const b2Body* b : _impl->dynamic) sum += static_cast<double>(b->GetPosition().x) + b->GetPosition().y;
  return sum;
}

int PlainTowerWorld::AwakeCount() const {
  int n = 0;
  for (const b2Body* b : _impl->dynamic) n += b->IsAwake();
  return n;
}

int PlainTowerWorld::Displaced(float metres) const {
  int n = 0;
  size_t i = 0;
  for (const TowerBody& b : _impl->workload.Bodies) {
    if (b.BodyKind == TowerBody::Kind::Ground) continue;
    // Ground entries have no slot, so i moves only for the others: with ground, box, projectile,
    // the box reads slot 0 and the projectile slot 1.
    const b2Vec2 p = _impl->dynamic[i++]->GetPosition();
    n += std::hypot(p.x - b.X, p.y - b.Y) > metres;
  }
  return n;
}
