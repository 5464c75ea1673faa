#include "game/physics/Health.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/meme/MlgManager.h"
#include "game/meme/MlgMasterRace.h"
#include "game/physics/Explosion.h"
#include "game/physics/HitSounds.h"
#include "game/state/ScoreKeeper.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/tween/Tween.h"
#include "utils/ExtensionMethods.h"
#include "utils/ObjectPooler.h"

namespace {
// A blast's victims go a little later than those of a contact, after the blast is seen.
constexpr float BlastRemovalExtra = 0.5f;
// The score text leans by a whole number of degrees from -10 up to 9.
constexpr int ScoreTiltMin = -10;
constexpr int ScoreTiltEnd = 10;  // excluded
// The score text rises this far (world units) over this many seconds.
constexpr float ScoreRise = 1.2f;
constexpr float ScoreRiseTime = 0.9f;
// A figure starts this much higher for each one already showing within the reach.
constexpr float ScoreStackStep = 0.9f;
constexpr float ScoreStackReach = 2.0f;

constexpr const char* ScorePoolName = "Score";

// The figures showing, looked through at every new one; kept for its room.
std::vector<TextRenderer*>& ShownFigures() {
  static std::vector<TextRenderer*> shown;
  return shown;
}

bool TouchesHanging(const SceneObject& o) { return o.CompareTag("Bird") || o.CompareTag("Pig") || o.CompareTag("Brick"); }
}  // namespace

void Health::OnCreate() {
  _pos = Owner().Position();
  _rot = Owner().Rotation();
  _health = StartHealth;
  _spriteRenderer = GetComponent<SpriteRenderer>();
  _rigidbody2D = GetComponent<Rigidbody2D>();
  _collider2D = GetComponent<Collider2D>();
  if (SpriteRenderer* r = _spriteRenderer.Get()) _sprite = r->Sprite;
}

void Health::OnEnable() {
  // Back as at creation: a removal asked for in an earlier attempt of the level is void.
  CancelInvoke("Destroy");
  Owner().SetPosition(_pos);
  Owner().SetRotation(_rot);
  StartHealth = _health;
  if (SpriteRenderer* r = _spriteRenderer.Get()) r->Sprite = _sprite;
  if (!Gravity) {
    if (Rigidbody2D* body = _rigidbody2D.Get()) body->IsKinematic = true;
    if (Collider2D* collider = _collider2D.Get()) collider->IsTrigger = true;
  }
}

void Health::OnCollisionEnter2D(const Collision2D& collision) {
  // Scenery has no body, so the ground never damages.
  if (!collision.OtherBody || !Destroyable) return;
  const Vec2 v = collision.OtherBody->Velocity();
  if (HitSounds* sounds = HitSounds::Instance()) sounds->OnHit(Owner(), v.Magnitude());
  // Judged on the health before this contact's damage, so the look changes and the
  // explosion comes one contact after the health fell to the threshold.
  if (StartHealth <= ChangeHealth) {
    SpriteRenderer* renderer = _spriteRenderer.Get();
    if (!DamagedSprite.Empty() && renderer && MlgMasterRace::MlgEnabled) renderer->Sprite = DamagedSprite;
    if (Explode) {
      if (Explosion* explosion = Explosion::Instance())
        explosion->MakeExplosion(Owner().Position().XY(), ExplosionDelay);
      else
        Log::Error("HEALTH: [" + LogName() + "] there is no Explosion in the scene; the object does not explode");
    }
  }
  const float before = StartHealth;
  StartHealth -= DamagePerSpeed * v.Magnitude();
  if (ScoreKeeper* score = ScoreKeeper::Instance(); score && before > 0)
    score->AwardDamage(std::min(before, before - StartHealth));
  // Every further contact while the removal is pending reports and schedules it again.
  if (StartHealth <= 0) {
    Report();
    ExtensionMethods::Invoke(this, &Health::Destroy, DestroyAfter);
  }
}

void Health::OnTriggerEnter2D(Collider2D& other) {
  if (Gravity || !TouchesHanging(other.Owner())) return;
  if (Rigidbody2D* body = _rigidbody2D.Get()) body->IsKinematic = false;
  if (Collider2D* collider = _collider2D.Get()) collider->IsTrigger = false;
}

void Health::ExplodeObject() {
  if (StartHealth <= 0) return;
  Report();
  ExtensionMethods::Invoke(this, &Health::Destroy, DestroyAfter + BlastRemovalExtra);
}

void Health::ReserveScoreTexts(int pieces) {
  ObjectPooler* pool = ObjectPooler::Instance();
  if (!pool || pieces <= 0) return;
  const size_t figures = pool->Reserve(ScorePoolName, pieces).size();
  // Each piece's removal waits as a call by name, and so does each figure's own end; each
  // figure drifts up by a move of its own.
  Host::Current().ReserveCalls(2 * static_cast<size_t>(pieces));
  Tween::Reserve(static_cast<size_t>(pieces));
  // Every figure may show at once, beside the scene's other texts.
  std::vector<TextRenderer*>& shown = ShownFigures();
  Host::Current().FindObjectsOfType(shown);
  shown.reserve(shown.size() + figures);
}

void Health::Report() {
  // The effects are dressing: a scene without them still plays.
  if (MlgManager* effects = MlgManager::Instance()) effects->OnTargetDestroyed(Owner().Tag(), Owner().Position());
}

void Health::Destroy() {
  // Contacts while the removal waits ask for it again; the object is removed and scores once.
  if (!Owner().ActiveSelf()) return;
  if (MlgManager* effects = MlgManager::Instance()) effects->SpawnParticles(Owner().Position());
  SpawnText();
  Owner().SetActive(false);
}

void Health::SpawnText() {
  // Drawn whether or not a figure shows, so the draws after it stay the same.
  const int tilt = Random::Range(ScoreTiltMin, ScoreTiltEnd);
  ScoreKeeper* score = ScoreKeeper::Instance();
  if (score && !score->Counting()) return;  // the level settling on its own: no points to show
  const int points = score ? score->Award(Owner().Tag(), _health, Points) : 0;
  SceneObject* text = nullptr;
  if (ObjectPooler* pool = ObjectPooler::Instance())
    pool->Instantiate(ScorePoolName, Owner().Position(), Vec3{0, 0, static_cast<float>(tilt)}, text);
  if (!text) return;
  if (TextRenderer* label = text->GetComponent<TextRenderer>()) {
    label->Value = "+" + ScoreKeeper::Format(points);
    // Figures of things destroyed together stack instead of covering one another.
    std::vector<TextRenderer*>& shown = ShownFigures();
    Host::Current().FindObjectsOfType(shown);
    Vec3 start = Owner().Position();
    for (const TextRenderer* other : shown) {
      const Vec3 at = other->Owner().Position();
      if (other != label && other->IsActiveAndEnabled() && std::fabs(at.x - start.x) < ScoreStackReach &&
          at.y > start.y - ScoreStackStep)
        start.y = std::max(start.y, at.y + ScoreStackStep);
    }
    text->SetPosition(start);
    // The figure drifts up from where the object was while it shows, all at one speed, so
    // stacked ones keep apart.
    Tween::MoveTo(text, start + Vec3{0, ScoreRise, 0}, ScoreRiseTime, "linear");
  }
}
