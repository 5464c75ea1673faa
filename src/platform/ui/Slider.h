#pragma once
// A horizontal slider: a value from 0 to 1 set by pressing on the element and dragging along
// it. The slider draws nothing itself; it sizes its Fill (an element anchored to its left
// edge) to the value and places its Handle (anchored to the left middle) at the value's
// point, so a scene dresses it with any pictures. It reads the pointer itself, as a press
// that lands on it (the interface's hit test) and every move until the release.
#include "platform/ui/UIElement.h"

class Slider : public UIElement {
 public:
  static constexpr const char* ClassName = "Slider";
  using Base = UIElement;
  Slider() { RaycastTarget = true; }

  float Value = 1;  // 0 at the left end, 1 at the right
  Ref<UIElement> Fill;
  Ref<UIElement> Handle;

  void SetValue(float value);
  // Moves the value by `delta` as the keys or the pad do: kept at once, as at a drag's end.
  void Nudge(float delta);
  // The pointer went down on it and has not been let go.
  bool Dragging() const { return _dragging; }
  // The drag ended, or the keys moved the value, in this frame: the moment to keep the value.
  bool Released() const;

  void OnUpdate() override;
  void OnDisable() override { _dragging = _released = false; }

  static void Describe(ClassBuilder<Slider>& c) {
    c.Field("Value", &Slider::Value, {0, 1}).Field("Fill", &Slider::Fill).Field("Handle", &Slider::Handle);
  }

 private:
  bool Hit(Vec2 screen) const;
  void Place();

  bool _dragging = false;
  bool _released = false;
  uint64_t _nudgedFrame = 0;  // the frame the keys last moved the value in
};
