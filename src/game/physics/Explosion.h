#pragma once
// Carries out every blast of the game: the bomb bird's when it comes to rest and an
// exploding brick's when it is hit while damaged. A blast waits its delay, pushes every body
// whose collider reaches into its circle away from the centre (less the farther it is) and
// up by a fixed amount, destroys every object with health in the circle, and half a second
// later shows a pooled "EXPLOSION" effect at the centre.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/core/RunStatic.h"

class Collider2D;
class Rigidbody2D;

class Explosion : public Behaviour {
 public:
  static constexpr const char* ClassName = "Explosion";
  using Base = Behaviour;

  float Radius = 5.0f;   // world units, for both kinds of blast
  float Power = 7.0f;    // force at the centre, newtons
  float UpForce = 2.0f;  // uplift modifier: the upward push is (1 - UpForce / Radius) * Power
  AudioClip Sound;       // heard at the blast's centre as it pushes; may be empty

  // The scene's explosion component: the last one created.
  static Explosion* Instance() { return _instance->Get(); }

  // A blast now (after one frame) with the given power and radius.
  void MakeExplosion(Vec2 pos, float power, float radius);
  // A blast after `delay` seconds with this component's Power and Radius.
  void MakeExplosion(Vec2 pos, float delay);
  // Room for a blast that reaches every collider of the 2D world, made before play.
  void ReserveHits();

  void OnCreate() override;

  static void Describe(ClassBuilder<Explosion>& c) {
    using L = PhysicalLimits;
    c.Field("Radius", &Explosion::Radius, {0, L::MaxSize})
        .Field("Power", &Explosion::Power, {-L::MaxForce, L::MaxForce})
        .Field("UpForce", &Explosion::UpForce, {-L::MaxForce, L::MaxForce})
        .Field("Sound", &Explosion::Sound);
  }

 private:
  void Start(Vec2 pos, float delay, float power, float radius);
  Routine Explode(Ref<SceneObject> nuke, Vec2 position, float delay, float power, float radius);
  static void AddExplosionForce(Rigidbody2D& body, float explosionForce, Vec3 explosionPosition,
                                float explosionRadius, float upliftModifier);

  static inline RunStatic<Ref<Explosion>> _instance{};
  std::vector<Collider2D*> _hits;  // the blast's colliders, kept for the next blast
};
