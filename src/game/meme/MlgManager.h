#pragma once
// Dresses gameplay events in meme effects: a hit marker, its sound and a caption wherever
// a brick or pig is destroyed, for a pig now and then a sound bite at once and a
// full-screen effect shortly after, the throw sound, and a smoke puff where a destroyed
// object is removed. Hit markers and smoke are pooled ("Hitmark", "Smoke"); each template
// ends itself, which gives the copy back to the pool. With the player's reduce-flashing
// setting (MemeSettings) a full-screen effect is dimmed, never shown over another, and
// follows the last one only after a quiet spell, so the screen never flashes three times a
// second. Hit markers and smoke are capped per frame and on screen at once (EffectCap): a
// level of thousands of pieces coming down would otherwise pile up tens of thousands.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"
#include "utils/EffectCap.h"

class MlgManager : public Behaviour {
 public:
  static constexpr const char* ClassName = "MlgManager";
  using Base = Behaviour;

  // The full-screen effect objects; each starts inactive and ends itself.
  std::vector<Ref<SceneObject>> Effects;
  std::vector<AudioClip> HitClips;  // sound bites; one plays when a pig triggers an effect
  AudioClip HitmarkSound;           // every destroyed target
  AudioClip ShootSound;             // every throw

  MlgManager();

  // The scene's effect manager: the last one created.
  static MlgManager* Instance() { return _instance->Get(); }

  void OnTargetDestroyed(std::string_view objectTag, Vec3 pos);
  void SpawnParticles(Vec3 pos);
  // A bird left the slingshot.
  void ShootEffect();
  void HitmarkEffect(Vec3 pos);
  void RandomEffect();
  void PlayRandomEffect();

  bool CanPlayEffect() const { return _canPlayEffect; }
  SceneObject* LastPlayedEffect() const { return _lastPlayedEffect.Get(); }

  const EffectCap& HitmarkCap() const { return _hitmarks; }
  const EffectCap& SmokeCap() const { return _smoke; }

  void OnCreate() override;
  void OnStart() override;

  static void Describe(ClassBuilder<MlgManager>& c) {
    c.Field("Effects", &MlgManager::Effects)
        .Field("HitClips", &MlgManager::HitClips)
        .Field("HitmarkSound", &MlgManager::HitmarkSound)
        .Field("ShootSound", &MlgManager::ShootSound)
        .Method("PlayRandomEffect", &MlgManager::PlayRandomEffect);
  }

 private:
  static inline RunStatic<Ref<MlgManager>> _instance{};
  // Whether the reduce-flashing setting lets a full-screen effect show now.
  bool CalmAllows() const;
  // The effect's picture at its own strength, or dimmed with the setting on.
  void Dim(SceneObject& effect, bool reduce);

  EffectCap _hitmarks;
  EffectCap _smoke;
  bool _canPlayEffect = true;
  Ref<SceneObject> _lastPlayedEffect;
  double _lastEffectAt = -1e9;  // game time the last full-screen effect showed
  std::unordered_map<const SceneObject*, float> _ownAlpha;  // each effect picture's own opacity
};
