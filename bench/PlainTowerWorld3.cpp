#include "bench/PlainTowerWorld3.h"

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

#include "platform/physics2d/WorkerPool.h"

namespace {
// Box2D hands userTaskContext back as the last argument, which is how a plain function reaches
// this world's pool.
void* Enqueue(b2TaskCallback* task, int items, int minRange, void* context, void* pool) {
  return static_cast<WorkerPool*>(pool)->Enqueue(task, items, minRange, context);
}
void Finish(void* task, void* pool) { static_cast<WorkerPool*>(pool)->Finish(task); }
}  // namespace

struct PlainTowerWorld3::Impl {
  const TowerWorkload& workload;
  int subSteps;
  WorkerPool pool;
  b2WorldId world = b2_nullWorldId;
  std::vector<b2BodyId> dynamic;

  Impl(const TowerWorkload& w, int workers, int steps) : workload(w), subSteps(steps), pool(workers) {}
  // The body of a destructor runs before members are destroyed, so the pool still exists while the
  // world goes.
  ~Impl() { b2DestroyWorld(world); }
};

PlainTowerWorld3::PlainTowerWorld3(const TowerWorkload& workload, bool sleeping, int workers, int subSteps)
    : _impl(std::make_unique<Impl>(workload, workers, subSteps)) {
  b2WorldDef def = b2DefaultWorldDef();
  def.gravity = {workload.GravityX, workload.GravityY};
  def.enableSleep = sleeping;
  // With one worker the callbacks stay unset and Box2D runs its tasks on the calling thread.
  if (_impl->pool.Workers() > 1) {
    def.workerCount = _impl->pool.Workers();
    def.enqueueTask = Enqueue;
    def.finishTask = Finish;
    def.userTaskContext = &_impl->pool;
  }
  _impl->world = b2CreateWorld(&def);
  for (const TowerBody& b : workload.Bodies) {
    b2BodyDef body = b2DefaultBodyDef();
    body.type = b.BodyKind == TowerBody::Kind::Ground ? b2_staticBody : b2_dynamicBody;
    body.position = {b.X, b.Y};
    if (b.BodyKind == TowerBody::Kind::Projectile) body.linearVelocity = {b.Vx, b.Vy};
    const b2BodyId id = b2CreateBody(_impl->world, &body);
    b2ShapeDef shape = b2DefaultShapeDef();
    shape.density = b.Density;
    shape.material.friction = b.Friction;
    if (b.BodyKind == TowerBody::Kind::Ground || b.BodyKind == TowerBody::Kind::Box) {
      const b2Polygon box = b2MakeBox(b.HalfW, b.HalfH);
      b2CreatePolygonShape(id, &shape, &box);
    } else {
      const b2Circle circle{{0, 0}, b.Radius};
      b2CreateCircleShape(id, &shape, &circle);
    }
    if (body.type == b2_dynamicBody) _impl->dynamic.push_back(id);
  }
}

PlainTowerWorld3::~PlainTowerWorld3() = default;

void PlainTowerWorld3::Step() {
  // Every step may be handed out: plain Box2D has no rule for small scenes.
  _impl->pool.BeginStep(false);
  b2World_Step(_impl->world, _impl->workload.Step, _impl->subSteps);
}

double PlainTowerWorld3::Checksum() const {
  double sum = 0;
  for (b2BodyId b : _impl->dynamic) {
    const b2Vec2 p = b2Body_GetPosition(b);
    sum += static_cast<double>(p.x) + p.y;
  }
  return sum;
}

// Asks the world instead of walking the list; static bodies are never in the awake set, so 0 means
// every dynamic body sleeps.
int PlainTowerWorld3::AwakeCount() const { return b2World_GetAwakeBodyCount(_impl->world); }

int PlainTowerWorld3::Displaced(float metres) const {
  int n = 0;
  size_t i = 0;
  for (const TowerBody& b : _impl->workload.Bodies) {
    if (b.BodyKind == TowerBody::Kind::Ground) continue;
    // Relies on the list holding the non-ground bodies in workload order, as the constructor
    // filled it.
    const b2Vec2 p = b2Body_GetPosition(_impl->dynamic[i++]);
    n += std::hypot(p.x - b.X, p.y - b.Y) > metres;
  }
  return n;
}
