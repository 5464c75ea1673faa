#include "game/physics/Explosion.h"

#include <utility>

#include "utils/AudioUtility.h"

#include "game/physics/Health.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "utils/ObjectPooler.h"

namespace {
// The effect shows this long after the push.
constexpr float EffectDelay = 0.5f;
// Blasts made room for before play: more at once take memory as they come.
constexpr int BlastsAtOnce = 8;
// Below this distance (world units) a body counts as at the centre: no sideways push.
constexpr float CentreDistance = 0.00001f;
}  // namespace

void Explosion::OnCreate() {
  _instance = this;
  Sound.GetLength();  // read from its file now, not at the first blast
  // Blasts waiting at once: a bomb bird's and a few exploding bricks'.
  Routine::ReserveFrames(BlastsAtOnce, [this] { return Explode({}, {}, 0, 0, 0); });
  Host::Current().Routines().Reserve(BlastsAtOnce);
}

void Explosion::MakeExplosion(Vec2 pos, float power, float radius) { Start(pos, 0, power, radius); }

void Explosion::MakeExplosion(Vec2 pos, float delay) { Start(pos, delay, Power, Radius); }

void Explosion::ReserveHits() {
  if (const Physics2D* physics = Physics2D::Find()) _hits.reserve(physics->ColliderCount());
}

void Explosion::Start(Vec2 pos, float delay, float power, float radius) {
  // The copy is chosen now and stays inactive until the blast shows it, so two blasts
  // started close together may share it; the later placement wins.
  SceneObject* nuke = nullptr;
  if (ObjectPooler* pool = ObjectPooler::Instance()) nuke = pool->GetPooledObject("EXPLOSION");
  if (!nuke)
    Log::Error("EXPLOSION: [" + LogName() +
               "] the pool has no \"EXPLOSION\" template; the blast goes off without its effect");
  StartRoutine(Explode(nuke, pos, delay, power, radius));
}

Routine Explosion::Explode(Ref<SceneObject> nuke, Vec2 position, float delay, float power, float radius) {
  co_await WaitForSeconds{delay};
  if (SceneObject* n = nuke.Get()) n->SetPosition({position.x, position.y, 0});
  if (!Sound.Empty())
    if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(Sound, Vec3{position.x, position.y, 0}, false);
  if (Physics2D* physics = Physics2D::Find()) {
    // The list keeps its room from blast to blast; a blast set off while this one pushes
    // would start a list of its own.
    std::vector<Collider2D*> hits = std::move(_hits);
    physics->OverlapCircleAll(position, radius, hits);
    for (Collider2D* collider : hits) {
      // The body is looked up on the collider's own object: a collider moving with a body on
      // a parent object is neither pushed nor destroyed.
      SceneObject& object = collider->Owner();
      auto* body = object.GetComponent<Rigidbody2D>();
      if (!body) continue;
      AddExplosionForce(*body, power, {position.x, position.y, 0}, radius, UpForce);
      if (auto* health = object.GetComponent<Health>()) health->ExplodeObject();
    }
    _hits = std::move(hits);
  } else {
    Log::Error("EXPLOSION: [" + LogName() + "] the host has no 2D physics; the blast pushes nothing");
  }
  co_await WaitForSeconds{EffectDelay};
  if (SceneObject* n = nuke.Get()) n->SetActive(true);
}

void Explosion::AddExplosionForce(Rigidbody2D& body, float explosionForce, Vec3 explosionPosition,
                                  float explosionRadius, float upliftModifier) {
  // A blast of no size has no falloff to speak of; dividing by it would put infinities
  // into the physics world.
  if (!(explosionRadius > 0)) return;
  const Vec3 d = body.Owner().Position() - explosionPosition;
  const float dist = d.Magnitude();
  // Not clamped: a body whose position lies outside the circle while its collider reaches
  // in is pulled towards the centre.
  const float k = 1.0f - dist / explosionRadius;
  const Vec2 dir = dist > CentreDistance ? Vec2{d.x / dist, d.y / dist} : Vec2{};
  body.AddForce({k * (dir.x * explosionForce), k * (dir.y * explosionForce)});
  body.AddForce({0, (1.0f - upliftModifier / explosionRadius) * explosionForce});
}
