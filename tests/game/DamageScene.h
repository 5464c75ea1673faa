#pragma once
// A tiny field for damage and blasts, built in code: a 2D world without gravity unless a
// test asks for it, the pool with "Score", "Smoke", "Hitmark" and "EXPLOSION", the effect
// manager and the explosion component. Targets are built inactive, set up, then activated,
// as content would have them.
#include <string>
#include <vector>

#include "game/GameClasses.h"
#include "game/meme/MlgManager.h"
#include "game/meme/MlgMasterRace.h"
#include "game/physics/Destroyer.h"
#include "game/physics/Explosion.h"
#include "game/physics/Health.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/common/TestHost.h"
#include "utils/ObjectPooler.h"

class DamageTest : public HostTest {
 protected:
  static constexpr float Step = 0.02f;
  inline static const Sprite Intact{"sprites/brick.png", {1, 1}};
  inline static const Sprite Cracked{"sprites/brick-cracked.png", {1, 1}};

  DamageTest() {
    RegisterGameClasses();
    world = &host->AddSystem<Physics2D>();
    world->SetGravity({0, 0});
    SceneObject* poolObject = host->CreateObject("Pool");
    pool = poolObject->AddComponent<ObjectPooler>();
    for (const char* name : {"Score", "Smoke", "Hitmark", "EXPLOSION"}) {
      SceneObject* t = host->CreateTemplate(name);
      t->SetActive(false);
      pool->ObjectTemplates.push_back({t, 1});
    }
    effects = host->CreateObject("Effects")->AddComponent<MlgManager>();
    explosion = host->CreateObject("Explosion")->AddComponent<Explosion>();
  }

  void Steps(int n) { Frames(static_cast<uint64_t>(n), Step); }
  void Seconds(float s) { Steps(static_cast<int>(s / Step + 0.5f)); }

  // A box with a body, a sprite and health, tagged `tag`; `setup` runs before activation.
  template <class Setup>
  SceneObject* Target(const std::string& name, const std::string& tag, Vec2 position, Setup&& setup) {
    SceneObject* o = host->CreateObject(name);
    o->SetActive(false);
    o->SetTag(tag);
    o->SetPosition(position);
    o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    o->AddComponent<SpriteRenderer>()->Sprite = Intact;
    Health* h = o->AddComponent<Health>();
    setup(*h);
    o->SetActive(true);
    return o;
  }
  SceneObject* Target(const std::string& name, const std::string& tag, Vec2 position) {
    return Target(name, tag, position, [](Health&) {});
  }
  SceneObject* Mover(const std::string& name, const std::string& tag, Vec2 position, Vec2 velocity) {
    SceneObject* o = host->CreateObject(name);
    o->SetTag(tag);
    o->SetPosition(position);
    o->AddComponent<Rigidbody2D>()->SetVelocity(velocity);
    o->AddComponent<CircleCollider2D>()->Radius = 0.25f;
    return o;
  }

  // A contact as the world would deliver it, from a body moving at `velocity`.
  void Hit(SceneObject* target, Vec2 velocity) {
    SceneObject* other = host->CreateObject("Hammer");
    auto* body = other->AddComponent<Rigidbody2D>();
    body->SetVelocity(velocity);
    Collision2D c;
    c.OtherCollider = other->AddComponent<CircleCollider2D>();
    c.OtherObject = other;
    c.OtherBody = body;
    c.OwnCollider = target->GetComponent<Collider2D>();
    target->GetComponent<Health>()->OnCollisionEnter2D(c);
    other->SetActive(false);
  }

  std::vector<SceneObject*> Active(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < pool->ObjectTemplates.size(); ++i)
      if (pool->ObjectTemplates[i].Template->Name() == name)
        for (const Ref<SceneObject>& copy : pool->PooledObjects(i))
          if (copy->ActiveInHierarchy()) out.push_back(copy.Get());
    return out;
  }
  static Rigidbody2D& Body(SceneObject* o) { return *o->GetComponent<Rigidbody2D>(); }
  static Health& HealthOf(SceneObject* o) { return *o->GetComponent<Health>(); }
  static const Sprite& Look(SceneObject* o) { return o->GetComponent<SpriteRenderer>()->Sprite; }

  Physics2D* world = nullptr;
  ObjectPooler* pool = nullptr;
  MlgManager* effects = nullptr;
  Explosion* explosion = nullptr;
};
