#pragma once
// The 3D physics world, a host system on Bullet. It steps once per fixed step of the host
// (the same step the 2D world takes), then writes body poses back to their objects and
// raises AfterStep, where components may move bodies without touching a world mid-step.
//
// Add it before the scene loads: host.AddSystem<Physics3D>(). Bodies and colliders join
// the world when enabled and leave it when disabled. Layers (0..31) come from the objects;
// every layer collides with every other, and ray casts choose layers by a mask.
#include <cstdint>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Host.h"

class Collider3D;
class Rigidbody3D;
struct Physics3DProxy;

struct RaycastHit3D {
  Vec3 Point;
  Vec3 Normal;
  float Distance = 0;
  Collider3D* Collider = nullptr;
  bool IsTrigger = false;
};

class Physics3D final : public HostSystem {
 public:
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

  Physics3D();
  ~Physics3D() override;

  // The world of the running host, or null when it has none.
  static Physics3D* Find();
  // The same for a component about to join; logs an error naming it when there is none.
  static Physics3D* FindFor(const Component& joining);

  // Whether ray casts can hit trigger colliders.
  bool QueriesHitTriggers = true;

  Vec3 Gravity() const { return _gravity; }
  void SetGravity(Vec3 gravity);

  // The nearest collider along the ray within `maxDistance` metres whose object's layer is
  // in `layerMask`. Colliders on `ignore` are skipped (a body casting from behind itself).
  // `direction` need not be of unit length. Returns false, leaving `hit` alone, on a miss.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit3D& hit, uint32_t layerMask = AllLayers,
               const SceneObject* ignore = nullptr);
  // Ray casts made since the world was created (for tests and benchmarks).
  uint64_t RaycastCount() const { return _raycastCount; }

  // Raised after every step, once poses are written back. Ray casts made by its handlers see
  // the world as the step left it, plus bodies moved through Rigidbody3D; objects moved
  // directly are followed from the next step.
  Event<float> AfterStep;

  void OnFixedStep(float step) override;

  // ---- used by the components
  void Join(Rigidbody3D& body);
  void Leave(Rigidbody3D& body);
  void Join(Collider3D& collider);
  void Leave(Collider3D& collider);
  Vec3 BodyPosition(const Rigidbody3D& body) const;
  void SetBodyPosition(Rigidbody3D& body, Vec3 position);
  Vec3 BodyVelocity(const Rigidbody3D& body) const;
  void SetBodyVelocity(Rigidbody3D& body, Vec3 velocity);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  Vec3 _gravity{0, -9.81f, 0};
  uint64_t _raycastCount = 0;
  bool _posesFresh = false;
};
