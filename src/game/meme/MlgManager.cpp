#include "game/meme/MlgManager.h"

#include "game/meme/MemeSettings.h"
#include "game/meme/MlgText.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "utils/AppRuntime.h"
#include "utils/AudioUtility.h"
#include "utils/ExtensionMethods.h"
#include "utils/ObjectPooler.h"
#include "utils/RandomPick.h"

namespace {
// A pig's full-screen effect follows it after this many seconds (both ends possible).
constexpr float EffectDelayMin = 0.5f;
constexpr float EffectDelayMax = 2.0f;
// After a pig has triggered an effect, other pigs trigger none for this long.
constexpr float EffectCooldown = 1.0f;
// With reduce flashing: seconds from one full-screen effect's start to the next one's. The
// effects last 1.5 s, so the screen stays clear at least 1.5 s between two: one change of
// picture a second at most, well under the three flashes a second that photosensitivity
// guidelines set as the limit.
constexpr double CalmEffectSpacing = 3.0;
// With reduce flashing, a full-screen effect's picture at this share of its own opacity.
constexpr float CalmEffectOpacity = 0.35f;

// Limits on hit markers (0.4 s each) and smoke puffs (0.7 s). Over every attempt the level
// validator makes on the 50 levels (bench_effects --real-levels), at most 54 hit markers were
// on at once and 21 started in one frame (a tnt blast reports every piece it reaches at
// once), and at most 36 and 20 smoke puffs: the limits leave half as much again per frame
// and twice as many at once or more, so no real level meets them, while a collapse of
// thousands of pieces still shows more than the eye can follow.
constexpr int HitmarksPerFrame = 32;
constexpr int HitmarksAlive = 128;
constexpr int SmokePerFrame = 32;
constexpr int SmokeAlive = 96;

void PlacePooled(EffectCap& cap, std::string_view name, Vec3 pos) {
  ObjectPooler* pool = ObjectPooler::Instance();
  if (pool && cap.Admit([&] { return pool->CountInUse(name); })) pool->Instantiate(name, pos);
}
}  // namespace

MlgManager::MlgManager()
    : _hitmarks("hitmark", HitmarksPerFrame, HitmarksAlive), _smoke("smoke", SmokePerFrame, SmokeAlive) {}

void MlgManager::OnCreate() {
  _instance = this;
  // The clips' lengths are read from their files now, not at their first sound in play.
  for (const AudioClip& clip : HitClips) clip.GetLength();
  HitmarkSound.GetLength();
  ShootSound.GetLength();
  Time::SetTargetFrameRate(120);
}

void MlgManager::OnStart() {
  // Copies for as many as may be on at once, made before play: a level coming down then takes
  // no new ones, whatever it breaks.
  if (ObjectPooler* pool = ObjectPooler::Instance()) {
    pool->Reserve("Hitmark", HitmarksAlive);
    pool->Reserve("Smoke", SmokeAlive);
    // Each marker and puff ends by a call by name of its own.
    Host::Current().ReserveCalls(HitmarksAlive + SmokeAlive);
  }
  // Each effect's own opacity noted now, not at its first showing in play.
  for (const Ref<SceneObject>& e : Effects)
    if (SceneObject* effect = e.Get())
      if (const Image* image = effect->GetComponent<Image>()) _ownAlpha.try_emplace(effect, image->Color.a);
}

void MlgManager::OnTargetDestroyed(std::string_view objectTag, Vec3 pos) {
  HitmarkEffect(pos);
  // A scene without a caption display simply shows none.
  if (MlgText* captions = MlgText::Instance())
    captions->ShowDestroyTargetText();
  if (_canPlayEffect && objectTag == "Pig") {
    RandomEffect();
    _canPlayEffect = false;
    // Hosted by the runtime, so the cool-down ends even if this manager is switched off.
    Ref<MlgManager> self = this;
    AppRuntime::Invoke([self] {
      if (MlgManager* m = self.Get()) m->_canPlayEffect = true;
    }, EffectCooldown);
  }
}

void MlgManager::HitmarkEffect(Vec3 pos) {
  if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(HitmarkSound, false);
  PlacePooled(_hitmarks, "Hitmark", pos);
}

void MlgManager::SpawnParticles(Vec3 pos) { PlacePooled(_smoke, "Smoke", pos); }

void MlgManager::ShootEffect() {
  if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(ShootSound, false);
}

void MlgManager::RandomEffect() {
  const float delay = Random::Range(EffectDelayMin, EffectDelayMax);
  ExtensionMethods::Invoke(this, &MlgManager::PlayRandomEffect, delay);
  // The sound bite starts now; the picture follows after the delay.
  if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayRandomClip(HitClips);
}

void MlgManager::PlayRandomEffect() {
  if (Effects.empty()) {
    Log::Error("MLG: [" + LogName() + "] Effects is empty; no full-screen effect is shown");
    return;
  }
  // Never the same effect twice in a row, as long as there is another one to take.
  Ref<SceneObject> pick = RandomPick::OtherThan(Effects, _lastPlayedEffect);
  SceneObject* effect = pick.Get();
  if (!effect) {
    Log::Error("MLG: [" + LogName() + "] an entry of Effects is not set; no full-screen effect is shown");
    return;
  }
  const bool reduce = MemeSettings::ReduceFlashing();
  if (reduce && !CalmAllows()) return;  // the sound bite has had its moment; the picture is left out
  Dim(*effect, reduce);
  effect->SetActive(true);
  _lastPlayedEffect = pick;
  _lastEffectAt = Time::SinceStart();
}

bool MlgManager::CalmAllows() const {
  if (Time::SinceStart() - _lastEffectAt < CalmEffectSpacing) return false;
  for (const Ref<SceneObject>& e : Effects)
    if (const SceneObject* o = e.Get(); o && o->ActiveSelf()) return false;
  return true;
}

void MlgManager::Dim(SceneObject& effect, bool reduce) {
  Image* image = effect.GetComponent<Image>();
  if (!image) return;
  const float own = _ownAlpha.try_emplace(&effect, image->Color.a).first->second;
  image->Color.a = reduce ? own * CalmEffectOpacity : own;
}
