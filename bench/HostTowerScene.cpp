#include "bench/HostTowerScene.h"

#include <cmath>

#include "game/flow/GameManager.h"
#include "game/physics/Bird.h"
#include "game/physics/Health.h"
#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"

namespace {
// Runs the state machine's "has everything stopped?" scan every frame, as a level in play does.
class SettleWatch : public Behaviour {
 public:
  static constexpr const char* ClassName = "SettleWatch";
  using Base = Behaviour;
  int SettledFrames = 0;
  void OnUpdate() override { SettledFrames += GameManager::BricksBirdsPigsStoppedMoving(); }
  static void Describe(ClassBuilder<SettleWatch>&) {}
};
}  // namespace

HostTowerScene::HostTowerScene(const TowerWorkload& workload, bool sleeping, TowerDamage damage, int workers, int subSteps)
    : _workload(workload) {
  HostOptions options;
  options.fixedDeltaTime = workload.Step;
  _host = std::make_unique<Host>(options);
  Physics2D& physics = _host->AddSystem<Physics2D>(workers);
  physics.SetSubSteps(subSteps);
  physics.SetGravity({workload.GravityX, workload.GravityY});
  physics.SetSleepingAllowed(sleeping);
  Bird* bird = nullptr;
  Vec2 launch;
  for (const TowerBody& b : workload.Bodies) {
    SceneObject* o = _host->CreateObject(b.BodyKind == TowerBody::Kind::Ground ? "Ground" : "Body");
    o->SetPosition({b.X, b.Y});
    Collider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;
    if (b.BodyKind != TowerBody::Kind::Ground) {
      body = o->AddComponent<Rigidbody2D>();
      body->AngularDrag = 0;
    }
    if (b.BodyKind == TowerBody::Kind::Ground || b.BodyKind == TowerBody::Kind::Box) {
      auto* box = o->AddComponent<BoxCollider2D>();
      box->Size = {2 * b.HalfW, 2 * b.HalfH};
      collider = box;
      // Kilograms from the density as Box2D computes them, so that they spread back into
      // the very densities of the plain program.
      if (body) body->Mass = b.Density * (4 * b.HalfW * b.HalfH);
    } else {
      auto* circle = o->AddComponent<CircleCollider2D>();
      circle->Radius = b.Radius;
      collider = circle;
      body->Mass = b.Density * ::Pi * b.Radius * b.Radius;
    }
    collider->Friction = b.Friction;
    if (!body) continue;
    _dynamic.push_back(o);
    if (b.BodyKind == TowerBody::Kind::Projectile) {
      o->SetTag("Bird");
      bird = o->AddComponent<Bird>();
      bird->Torque = 0;  // the plain projectile is launched without spin
      launch = {b.Vx, b.Vy};
      continue;
    }
    o->SetTag(b.BodyKind == TowerBody::Kind::Box ? "Brick" : "Pig");
    auto* health = o->AddComponent<Health>();
    health->Destroyable = damage != TowerDamage::Off;
    if (damage == TowerDamage::Unbreakable) health->StartHealth = 1e30f;
  }
  _host->CreateObject("Game")->AddComponent<SettleWatch>();
  // A frame of no time runs the start steps (the bird waits kinematic until then); the
  // throw follows, so the first real frame is the workload's first step.
  _host->RunFrame(0);
  if (bird) {
    bird->OnThrow();
    bird->GetComponent<Rigidbody2D>()->SetVelocity(launch);
    // A thrown bird leaves 3 s after coming to rest; the plain projectile stays to the end.
    bird->SetEnabled(false);
  }
}

HostTowerScene::~HostTowerScene() = default;

void HostTowerScene::Step() { _host->RunFrame(_workload.Step); }

double HostTowerScene::Checksum() const {
  double sum = 0;
  for (const SceneObject* o : _dynamic) sum += static_cast<double>(o->Position().x) + o->Position().y;
  return sum;
}

int HostTowerScene::Displaced(float metres) const {
  int n = 0;
  size_t i = 0;
  for (const TowerBody& b : _workload.Bodies) {
    if (b.BodyKind == TowerBody::Kind::Ground) continue;
    const Vec3 p = _dynamic[i++]->Position();
    n += std::hypot(p.x - b.X, p.y - b.Y) > metres;
  }
  return n;
}

int HostTowerScene::SettledFrames() const {
  const SceneObject* game = _host->Find("Game");
  return game ? game->GetComponent<SettleWatch>()->SettledFrames : 0;
}

int HostTowerScene::ActiveCount() const {
  int n = 0;
  for (const SceneObject* o : _dynamic) n += o->ActiveInHierarchy();
  return n;
}
