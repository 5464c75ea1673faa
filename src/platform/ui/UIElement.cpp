#include "platform/ui/UIElement.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"

void UIElement::Describe(ClassBuilder<UIElement>& c) {
  c.Field("AnchorMin", &UIElement::AnchorMin)
      .Field("AnchorMax", &UIElement::AnchorMax)
      .Field("Position", &UIElement::Position)
      .Field("Size", &UIElement::Size)
      .Field("Pivot", &UIElement::Pivot)
      .Field("RaycastTarget", &UIElement::RaycastTarget);
}

float Canvas::ScaleFactor() const {
  return ReferenceHeight > 0 ? static_cast<float>(Screen::Height()) / ReferenceHeight : 1.0f;
}

UIRect Canvas::CanvasRect() const {
  float scale = ScaleFactor();
  return {0, 0, static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale};
}

Canvas* UIElement::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

UIRect UIElement::CanvasRect() const {
  // The parent's rectangle: another element's, else the canvas's.
  UIRect parent;
  const SceneObject* p = Owner().Parent();
  if (const UIElement* pe = p ? p->GetComponent<UIElement>() : nullptr) {
    parent = pe->CanvasRect();
  } else if (const Canvas* canvas = GetCanvas()) {
    parent = canvas->CanvasRect();
  }
  float minX = parent.x + parent.width * AnchorMin.x, maxX = parent.x + parent.width * AnchorMax.x;
  float minY = parent.y + parent.height * AnchorMin.y, maxY = parent.y + parent.height * AnchorMax.y;
  float width = (maxX - minX) + Size.x;
  float height = (maxY - minY) + Size.y;
  float pivotX = minX + (maxX - minX) * Pivot.x + Position.x;
  float pivotY = minY + (maxY - minY) * Pivot.y + Position.y;
  return {pivotX - width * Pivot.x, pivotY - height * Pivot.y, width, height};
}

UIRect UIElement::ScreenRect() const {
  UIRect r = CanvasRect();
  const Canvas* canvas = GetCanvas();
  float s = canvas ? canvas->ScaleFactor() : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}
