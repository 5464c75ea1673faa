#pragma once
// The 2D physics world, a host system on Box2D. Each fixed step of the host it reads what
// game code changed (poses, settings, membership), applies the forces added since the last
// step, steps once by exactly the host's step, writes body poses back to their objects and
// then delivers the contacts of the step to ContactListener2D components.
//
// Add it before the scene loads: host.AddSystem<Physics2D>(). Bodies and colliders join
// the world when enabled and leave it when disabled. Queries see every layer (0..31) but
// IgnoreQueriesLayer unless a mask says otherwise; layers do not filter contacts.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Host.h"

class Collider2D;
class Joint2D;
class Rigidbody2D;
struct Body2DProxy;
struct Collider2DProxy;

class Physics2D final : public HostSystem {
 public:
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  // Objects on this layer are not found by queries unless a mask names it.
  static constexpr int IgnoreQueriesLayer = 2;
  static constexpr uint32_t DefaultQueryMask = AllLayers & ~(1u << IgnoreQueriesLayer);

  // `workers` threads step the world, counting the caller's (Workers() says how many);
  // 1 keeps everything on the calling thread. The result does not depend on the count.
  explicit Physics2D(int workers = 1);
  ~Physics2D() override;

  static constexpr int MaxWorkers = 8;
  // The machine's cores but one, and at most MaxWorkers.
  static int DefaultWorkers();
  int Workers() const;

  // The world of the running host, or null when it has none.
  static Physics2D* Find();

  // Sub-steps of the solver in each step: 4 by default, the fewest with which brick towers
  // stand and fall as they should (measured in bench/README.md). More cost more.
  static constexpr int DefaultSubSteps = 4;
  int SubSteps() const;
  void SetSubSteps(int subSteps);  // at least 1

  // Whether queries find trigger colliders.
  bool QueriesHitTriggers = true;

  // Units per second squared.
  Vec2 Gravity() const { return _gravity; }
  void SetGravity(Vec2 gravity);
  // Whether bodies that have come to rest stop being simulated until something wakes them.
  // On by default; off keeps every body awake (for measuring the full cost of a step).
  bool SleepingAllowed() const;
  void SetSleepingAllowed(bool allowed);

  // The collider containing the point, among those whose object's layer is in the mask.
  // When several do, the one that joined the world last (a pooled bird over the scenery).
  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = DefaultQueryMask);
  // Every collider that overlaps the circle (shapes tested exactly, touching counts), in the
  // order they joined the world; `out` is cleared first and only grows.
  // Colliders in the world: the most a query can find.
  size_t ColliderCount() const;
  void OverlapCircleAll(Vec2 centre, float radius, std::vector<Collider2D*>& out,
                        uint32_t layerMask = DefaultQueryMask);

  // The bodies whose velocity may not be zero: those awake after the last step (a sleeping
  // body stands still, its velocity exactly 0), in an order that is the same on every run
  // and any number of workers (not the joining order). Null when that cannot be
  // told without looking at every body: something was changed since the last step (a
  // velocity set, a body joined), so any body may move.
  const std::vector<Rigidbody2D*>* MovingBodies() const;

  void OnFixedStep(float step) override;
  // The objects leave a world about to be destroyed with it: their bodies and shapes are not
  // taken out of Box2D one by one, no contact ends are recorded and queries find nothing.
  void OnHostEnding() override;
  // Fixed steps taken, whether or not Box2D had anything to step in them.
  uint64_t FixedSteps() const { return _fixedSteps; }

  // ---- used by the components
  void Join(Rigidbody2D& body);
  void Leave(Rigidbody2D& body);
  void Join(Collider2D& collider);
  void Leave(Collider2D& collider);
  Rigidbody2D* AttachedBody(const Collider2D& collider);
  void SetBodyVelocity(Rigidbody2D& body, Vec2 velocity);
  void SetBodyAngularVelocity(Rigidbody2D& body, float degreesPerSecond);
  void ForceAdded() { _forcesPending = true; }
  void Join(Joint2D& joint);
  void Leave(Joint2D& joint);
  // Where a formed joint holds its bodies, in the world; false while it is not formed.
  bool JointAnchors(const Joint2D& joint, Vec2& anchor, Vec2& connected) const;
  // A formed distance joint's length, a formed hinge's angle in degrees; 0 unformed.
  float JointLength(const Joint2D& joint) const;
  float HingeAngle(const Joint2D& joint) const;

  struct Impl;

 private:
  friend class PlainCopy2D;
  std::unique_ptr<Impl> _impl;
  Vec2 _gravity{0, -9.81f};
  bool _forcesPending = false;
  uint64_t _fixedSteps = 0;
};
