#pragma once
// The knock of a body hitting a brick or a pig, chosen by what the target is made of (its
// picture's name: wood, stone, glass). A tower coming down makes hundreds of contacts, so
// only hits faster than MinSpeed sound, and no more than one every Interval seconds.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"

struct HitSound {
  std::string Match;  // part of the target's picture file name; empty matches any target
  AudioClip Clip;
  static void Describe(RecordBuilder<HitSound>& r) { r.Field("Match", &HitSound::Match).Field("Clip", &HitSound::Clip); }
};

class HitSounds : public Behaviour {
 public:
  static constexpr const char* ClassName = "HitSounds";
  using Base = Behaviour;

  std::vector<HitSound> Sounds;  // the first that matches is played
  float MinSpeed = 2.0f;         // metres a second of the body that hits
  float Interval = 0.08f;        // seconds of game time between two hit sounds

  static HitSounds* Instance() { return _instance->Get(); }

  // A hit on `target` by a body moving at `speed`.
  void OnHit(const SceneObject& target, float speed);

  void OnCreate() override;

  static void Describe(ClassBuilder<HitSounds>& c) {
    c.Field("Sounds", &HitSounds::Sounds).Field("MinSpeed", &HitSounds::MinSpeed).Field("Interval", &HitSounds::Interval);
  }

 private:
  static inline RunStatic<Ref<HitSounds>> _instance{};
  double _last = -1e9;
};
