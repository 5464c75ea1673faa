#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"

bool Slider::Hit(Vec2 screen) const {
  const UISystem* ui = UISystem::Find();
  const UIElement* hit = ui ? ui->HitTest(screen) : nullptr;
  // The handle and the fill are parts of the slider: a press on them is a press on it.
  for (const SceneObject* o = hit ? &hit->Owner() : nullptr; o; o = o->Parent())
    if (o == &Owner()) return true;
  return false;
}

void Slider::SetValue(float value) {
  Value = std::clamp(value, 0.0f, 1.0f);
  Place();
}

void Slider::Nudge(float delta) {
  SetValue(Value + delta);
  _nudgedFrame = Time::Now().FrameCount();
}

bool Slider::Released() const { return _released || (_nudgedFrame != 0 && _nudgedFrame == Time::Now().FrameCount()); }

void Slider::OnUpdate() {
  _released = false;
  if (Input::PointerPressed() && Hit(Input::PointerPosition())) _dragging = true;
  if (_dragging) {
    const UIRect r = ScreenRect();
    if (r.width > 0) Value = std::clamp((Input::PointerPosition().x - r.x) / r.width, 0.0f, 1.0f);
    if (Input::PointerReleased() || !Input::PointerHeld()) {
      _dragging = false;
      _released = true;
    }
  }
  Place();
}

void Slider::Place() {
  const float width = CanvasRect().width;
  if (UIElement* fill = Fill.Get()) fill->Size.x = width * Value;
  if (UIElement* handle = Handle.Get()) handle->Position.x = width * Value;
}
