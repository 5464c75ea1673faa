#pragma once
// Small components for the sandbox scene that the headless driver, the determinism tests and
// the benchmarks run before the game itself exists: they move things at random, take copies
// from a pool and give them back later, so a run exercises the random generator, routines,
// delayed work and the pool.
#include <cstdint>
#include <string>

#include "platform/core/Host.h"

// Walks in a straight line, turning to a random heading every `TurnEvery` seconds.
class Wanderer : public Behaviour {
 public:
  static constexpr const char* ClassName = "Wanderer";
  using Base = Behaviour;
  float Speed = 1;       // metres per second
  float TurnEvery = 1;   // seconds

  void OnEnable() override;
  void OnUpdate() override;
  static void Describe(ClassBuilder<Wanderer>& c) { c.Field("Speed", &Wanderer::Speed).Field("TurnEvery", &Wanderer::TurnEvery); }

 private:
  Routine Turn();
  Vec2 _heading{1, 0};
};

// Every `Interval` seconds takes a copy from the pool `PoolName`, puts it at a random spot in
// the `Area` around itself, and gives it back `Lifetime` seconds later.
class Spawner : public Behaviour {
 public:
  static constexpr const char* ClassName = "Spawner";
  using Base = Behaviour;
  std::string PoolName;
  float Interval = 0.5f;  // seconds
  float Lifetime = 2;     // seconds
  Vec2 Area{5, 5};        // metres, half-extents

  int Spawned() const { return _spawned; }
  void OnStart() override;
  static void Describe(ClassBuilder<Spawner>& c) {
    c.Field("PoolName", &Spawner::PoolName)
        .Field("Interval", &Spawner::Interval)
        .Field("Lifetime", &Spawner::Lifetime)
        .Field("Area", &Spawner::Area);
  }

 private:
  Routine Spawn();
  int _spawned = 0;
};

void RegisterSandboxClasses();

// A hash of every object's name, active flag and world position, for comparing runs.
uint64_t SceneDigest(const Host& host);
