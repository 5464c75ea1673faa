#pragma once
// Health of a brick or a pig. Contacts with moving bodies cost health, a damaged object may
// change its look and explode, and one whose health is used up is reported to the effects
// and removed a moment later (smoke, a tilted score text, deactivation). An object may also
// hang in the air as a kinematic trigger until a bird, pig or brick touches it. Every
// activation puts the object back as it was at creation, so a level can be played again.
#include "platform/core/Component.h"
#include "platform/physics2d/ContactListener2D.h"
#include "platform/render/Sprite.h"

class Collider2D;
class Rigidbody2D;
class SpriteRenderer;

class Health : public Behaviour, public ContactListener2D {
 public:
  static constexpr const char* ClassName = "Health";
  using Base = Behaviour;

  // A contact costs this much health per unit of the other body's speed (units per second).
  static constexpr float DamagePerSpeed = 7.5f;

  float ChangeHealth = 50.0f;  // at or below it: damaged look, and an exploding object explodes
  Sprite DamagedSprite;        // may be empty
  bool Destroyable = true;     // whether contacts cost health
  float DestroyAfter = 0.1f;   // seconds between the destruction report and the removal
  bool Explode = false;
  float ExplosionDelay = 1.0f;  // seconds
  float StartHealth = 70.0f;    // the current health: configured as the start, lowered by contacts
  bool Gravity = true;          // false: hangs as a kinematic trigger until touched
  // Points for destroying it; 0: what the score keeper gives for its tag and health. Pigs of
  // other sizes than the common one are worth more or less.
  int32_t Points = 0;
  // More than any piece is worth: the bound keeps a slip of the keyboard off the scoreboard.
  static constexpr int32_t MaxPoints = 1000000;

  // Destroyed by a blast: reported now, removed DestroyAfter + 0.5 seconds later.
  void ExplodeObject();
  // Score figures for `pieces` destroyed at once, made before play (at a level's opening),
  // so that a level coming down takes no new ones.
  static void ReserveScoreTexts(int pieces);

  void OnCreate() override;
  void OnEnable() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Describe(ClassBuilder<Health>& c) {
    c.Field("ChangeHealth", &Health::ChangeHealth)
        .Field("DamagedSprite", &Health::DamagedSprite)
        .Field("Destroyable", &Health::Destroyable)
        .Field("DestroyAfter", &Health::DestroyAfter)
        .Field("Explode", &Health::Explode)
        .Field("ExplosionDelay", &Health::ExplosionDelay)
        .Field("StartHealth", &Health::StartHealth)
        .Field("Gravity", &Health::Gravity)
        .Field("Points", &Health::Points, {0, MaxPoints})
        .Method("Destroy", &Health::Destroy);
  }

 private:
  void Destroy();
  void SpawnText();
  void Report();

  Vec3 _pos;
  Quat _rot;
  Sprite _sprite;
  Ref<SpriteRenderer> _spriteRenderer;
  Ref<Rigidbody2D> _rigidbody2D;
  Ref<Collider2D> _collider2D;
  float _health = 0;  // the starting health as configured
};
