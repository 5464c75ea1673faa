#include "game/physics/HitSounds.h"

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "utils/AudioUtility.h"

void HitSounds::OnHit(const SceneObject& target, float speed) {
  if (speed < MinSpeed) return;
  const double now = Time::Now().Time();
  if (now - _last < Interval) return;
  const SpriteRenderer* sprite = target.GetComponent<SpriteRenderer>();
  const std::string& picture = sprite ? sprite->Sprite.File : std::string();
  for (const HitSound& s : Sounds) {
    if (!s.Match.empty() && picture.find(s.Match) == std::string::npos) continue;
    if (s.Clip.Empty()) return;
    if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(s.Clip, target.Position(), false);
    _last = now;
    return;
  }
}
