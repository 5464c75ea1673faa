#pragma once
// A bird: waits kinematic in the row and on the slingshot, flies under physics once thrown,
// may use its kind's ability on the first tap in flight, and gives itself back to the pool
// (by deactivating) a few seconds after it has come to rest.
#include "platform/core/Component.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"

enum class BirdType { Default, SpeedUp, Bomb, Cluster, ClusterReplica };
enum class BirdState { BeforeThrown, Thrown, Replica };

template <>
struct EnumNames<BirdType> {
  static constexpr const char* TypeName = "BirdType";
  static constexpr const char* Names[] = {"Default", "SpeedUp", "Bomb", "Cluster", "ClusterReplica"};
};
template <>
struct EnumNames<BirdState> {
  static constexpr const char* TypeName = "BirdState";
  static constexpr const char* Names[] = {"BeforeThrown", "Thrown", "Replica"};
};

class Bird : public Behaviour {
 public:
  static constexpr const char* ClassName = "Bird";
  using Base = Behaviour;

  // At rest at or below this squared speed (units² per second²), not this speed.
  static constexpr float MinVelocity = 0.05f;
  // Seconds from coming to rest to leaving: a thrown bird, a cluster copy.
  static constexpr float ThrownRestTime = 3.0f;
  static constexpr float ReplicaRestTime = 2.5f;

  // The collider radius while waiting on the slingshot, easier to grab.
  float BirdColliderRadiusBig = 1.0f;
  BirdType Type = BirdType::Default;
  // Spin given at the throw and to each cluster copy.
  float Torque = 100.0f;
  BirdState State = BirdState::BeforeThrown;

  // The collider radius found at creation: the flying one.
  float BirdColliderRadiusNormal() const { return _birdColliderRadiusNormal; }

  void OnThrow();
  void OnReplica();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<Bird>& c) {
    c.Requires<Rigidbody2D>()
        .Field("BirdColliderRadiusBig", &Bird::BirdColliderRadiusBig, {0, PhysicalLimits::MaxSize})
        .Field("Type", &Bird::Type)
        .Field("Torque", &Bird::Torque, {-PhysicalLimits::MaxForce, PhysicalLimits::MaxForce});
  }

 private:
  Routine DestroyAfter(float seconds);
  bool AtRest() const;
  void SetTrailEnabled(bool enabled);

  bool _didActivateSpecial = false;
  bool _didDeactivate = false;
  Vec3 _position;
  Quat _rotation;
  Ref<TrailRenderer> _trailRenderer;
  Ref<Rigidbody2D> _rigidbody;
  Ref<CircleCollider2D> _collider;
  float _birdColliderRadiusNormal = 0.5f;
};
