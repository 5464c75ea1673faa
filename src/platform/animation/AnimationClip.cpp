#include "platform/animation/AnimationClip.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"

// Keys must be in rising order of time. Outside them the first or last value holds; between (0, 0)
// and (2, 10), time 0.5 gives u = 0.25 and the value 2.5.
float AnimationTrack::Evaluate(float time) const {
  if (Keys.empty()) return 0;
  if (time <= Keys.front().x) return Keys.front().y;
  for (size_t i = 1; i < Keys.size(); ++i) {
    const Vec2 a = Keys[i - 1], b = Keys[i];
    if (time <= b.x) {
      float span = b.x - a.x;
      float u = span > 0 ? (time - a.x) / span : 1.0f;
      return a.y + (b.y - a.y) * u;
    }
  }
  return Keys.back().y;
}

float AnimationClip::Duration() const {
  // A set length overrides the keys, and may cut them short or hold the last pose.
  if (Length > 0) return Length;
  float end = 0;
  for (const auto& t : Tracks)
    if (!t.Keys.empty()) end = std::max(end, t.Keys.back().x);
  return end;
}

namespace {
// Fades every matching component on the object itself, but not its children.
void SetAlpha(SceneObject& o, float alpha) {
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    Component* c = o.ComponentAt(i);
    if (auto* s = dynamic_cast<SpriteRenderer*>(c)) s->Color.a = alpha;
    else if (auto* img = dynamic_cast<Image*>(c)) img->Color.a = alpha;
    else if (auto* raw = dynamic_cast<RawImage*>(c)) raw->Color.a = alpha;
    else if (auto* text = dynamic_cast<Text*>(c)) text->Color.a = alpha;
  }
}
}  // namespace

void AnimationClip::Apply(SceneObject& root, float time) const {
  for (const AnimationTrack& track : Tracks) {
    SceneObject* target = track.Target.empty() ? &root : root.FindChild(track.Target);
    if (!target) continue;
    const float v = track.Evaluate(time);
    // Read anew for each track, so an X track and a Y track on one target keep each other's
    // result.
    Vec3 p = target->LocalPosition();
    Vec3 s = target->LocalScale();
    switch (track.Property) {
      case AnimatedProperty::PositionX: target->SetLocalPosition({v, p.y, p.z}); break;
      case AnimatedProperty::PositionY: target->SetLocalPosition({p.x, v, p.z}); break;
      case AnimatedProperty::ScaleX: target->SetLocalScale({v, s.y, s.z}); break;
      case AnimatedProperty::ScaleY: target->SetLocalScale({s.x, v, s.z}); break;
      case AnimatedProperty::Scale: target->SetLocalScale({v, v, s.z}); break;
      case AnimatedProperty::RotationZ: target->SetLocalEulerAngles({0, 0, v}); break;
      case AnimatedProperty::UIPositionX:
        if (auto* e = target->GetComponent<UIElement>()) e->Position.x = v;
        break;
      case AnimatedProperty::UIPositionY:
        if (auto* e = target->GetComponent<UIElement>()) e->Position.y = v;
        break;
      case AnimatedProperty::Alpha: SetAlpha(*target, v); break;
    }
  }
}
