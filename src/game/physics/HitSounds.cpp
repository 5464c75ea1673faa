#include "game/physics/HitSounds.h"

#include <string_view>

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "utils/AudioUtility.h"

void HitSounds::OnCreate() {
  _instance = Ref<HitSounds>(this);
  // The lengths are read from the files now, not at a clip's first knock in play.
  for (const HitSound& s : Sounds) s.Clip.GetLength();
}

void HitSounds::OnHit(const SceneObject& target, float speed) {
  if (speed < MinSpeed) return;
  const double now = Time::Now().Time();
  if (now - _last < Interval) return;
  const SpriteRenderer* sprite = target.GetComponent<SpriteRenderer>();
  // A view: a conditional of a name and an empty string would copy the name at every hit.
  const std::string_view picture = sprite ? std::string_view(sprite->Sprite.File) : std::string_view();
  for (const HitSound& s : Sounds) {
    if (!s.Match.empty() && picture.find(s.Match) == std::string_view::npos) continue;
    if (s.Clip.Empty()) return;
    if (AudioUtility* audio = AudioUtility::Instance()) audio->PlayClip(s.Clip, target.Position(), false);
    _last = now;
    return;
  }
}
