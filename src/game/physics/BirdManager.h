#pragma once
// Takes a level's birds from the pool, shuffles them into a throw order, lines them up at
// the spawn point, and splits a cluster bird into copies in flight.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"

class BirdManager : public Behaviour {
 public:
  static constexpr const char* ClassName = "BirdManager";
  using Base = Behaviour;

  // Pool template names of the four kinds, in the order a level's counts list them.
  static constexpr const char* BirdTemplates[] = {"MtnDew", "Sanic", "Nuke", "Doritos"};
  static constexpr const char* ClusterTemplate = "Cluster";

  // Where the first bird of the row stands; the others line up towards -x, a unit apart.
  Ref<SceneObject> BirdSpawn;
  float SpeedMultiplier = 1.5f;
  // Upward speed added per copy of a cluster split, units per second.
  float ReplicaOffset = 2.0f;
  int32_t ClusterAmount = 3;
  AudioClip SplitSound;  // heard where a cluster bird splits; may be empty
  static constexpr int32_t MaxClusterAmount = 100;  // copies of one split, each a body in the world

  // A level's birds as the manager takes them (the screen flow reads them off the level):
  // the kinds, as indices into BirdTemplates, in throw order when the level sets one; else
  // how many of each kind, lined up in a shuffled order.
  struct Roster {
    std::vector<size_t> Order;
    std::array<uint32_t, std::size(BirdTemplates)> Counts{};
  };
  // Raised for each copy of a cluster split once it flies: the camera follows the last.
  Event<SceneObject&> ReplicaSpawned;

  static BirdManager* Instance() { return _instance->Get(); }

  // A kind whose template the pool lacks is left out: the pool logs it, and the list holds
  // only the birds that exist, so it never has an empty entry.
  void InstantiateBirds(const Roster& roster);
  void SpawnCluster(SceneObject* parent);
  void DeactivateAll();
  static int32_t GetLevelBirdCount(const Roster& roster);
  // The list itself, in throw order.
  std::vector<Ref<SceneObject>>& GetCurrentLevelBirds() { return _currentLevelBirds; }

  void OnCreate() override;

  static void Describe(ClassBuilder<BirdManager>& c) {
    c.Field("BirdSpawn", &BirdManager::BirdSpawn)
        .Field("SpeedMultiplier", &BirdManager::SpeedMultiplier, {0, PhysicalLimits::MaxSpeedFactor})
        .Field("ReplicaOffset", &BirdManager::ReplicaOffset, {-PhysicalLimits::MaxSpeed, PhysicalLimits::MaxSpeed})
        .Field("ClusterAmount", &BirdManager::ClusterAmount, {INT32_MIN, MaxClusterAmount})
        .Field("SplitSound", &BirdManager::SplitSound);
  }

 private:
  static inline RunStatic<Ref<BirdManager>> _instance{};
  std::vector<Ref<SceneObject>> _currentLevelBirds;
};
