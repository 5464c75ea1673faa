#include "game/physics/BirdManager.h"

#include "game/physics/Bird.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "utils/AudioUtility.h"
#include "utils/ExtensionMethods.h"
#include "utils/ObjectPooler.h"

void BirdManager::OnCreate() { _instance = Ref<BirdManager>(this); }

void BirdManager::InstantiateBirds(const Roster& roster) {
  ObjectPooler* pool = ObjectPooler::Instance();
  if (!pool) {
    Log::Error("BIRDS: [" + LogName() + "] there is no ObjectPooler to take the birds from");
    return;
  }
  int taken = 0;
  auto take = [&](size_t kind) {
    if (SceneObject* bird = pool->Instantiate(BirdTemplates[kind])) {
      _currentLevelBirds.emplace_back(bird);
      ++taken;
    }
  };
  if (!roster.Order.empty()) {
    // The level's own order: no shuffle, so no draw from the run's random generator.
    for (size_t kind : roster.Order) take(kind);
  } else {
    for (size_t kind = 0; kind < roster.Counts.size(); ++kind)
      for (uint32_t k = 0; k < roster.Counts[kind]; ++k) take(kind);
    ExtensionMethods::RandomizeList(_currentLevelBirds);
  }
  const int n = static_cast<int>(_currentLevelBirds.size());
  if (!BirdSpawn.Get() && n > 0)
    Log::Error("BIRDS: [" + LogName() + "] BirdSpawn is not set; the birds line up at the manager");
  const Vec3 spawn = BirdSpawn.Get() ? BirdSpawn->Position() : Owner().Position();
  for (int i = 0; i < n; ++i) {
    if (SceneObject* bird = _currentLevelBirds[static_cast<size_t>(i)].Get())
      bird->SetPosition({spawn.x - static_cast<float>(taken) + static_cast<float>(n - i), spawn.y, spawn.z});
  }
}

void BirdManager::SpawnCluster(SceneObject* parent) {
  if (!parent) return;
  const Rigidbody2D* parentBody = parent->GetComponent<Rigidbody2D>();
  const Vec2 v = parentBody ? parentBody->Velocity() : Vec2{};
  const Vec3 at = parent->Position();
  parent->SetActive(false);
  if (!SplitSound.Empty())
    if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(SplitSound, at, false);
  ObjectPooler* pool = ObjectPooler::Instance();
  if (!pool) {
    Log::Error("BIRDS: [" + LogName() + "] there is no ObjectPooler to take the cluster copies from");
    return;
  }
  for (int32_t i = 0; i < ClusterAmount; ++i) {
    SceneObject* copy = nullptr;
    pool->Instantiate(ClusterTemplate, at, copy);
    if (!copy) return;  // the pool has said why; one line is enough
    if (Bird* bird = copy->GetComponent<Bird>()) bird->OnReplica();
    if (Rigidbody2D* body = copy->GetComponent<Rigidbody2D>()) {
      body->SetVelocity({v.x, v.y + ReplicaOffset * static_cast<float>(i)});
      body->IsKinematic = false;
    }
    ReplicaSpawned.Raise(*copy);
  }
}

void BirdManager::DeactivateAll() {
  for (const Ref<SceneObject>& bird : _currentLevelBirds)
    if (SceneObject* o = bird.Get()) o->SetActive(false);
  _currentLevelBirds.clear();
}

int32_t BirdManager::GetLevelBirdCount(const Roster& roster) {
  if (!roster.Order.empty()) return static_cast<int32_t>(roster.Order.size());
  uint32_t count = 0;
  for (uint32_t n : roster.Counts) count += n;
  return static_cast<int32_t>(count);
}
