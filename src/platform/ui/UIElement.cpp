#include "platform/ui/UIElement.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

void UIElement::Describe(ClassBuilder<UIElement>& c) {
  c.Field("AnchorMin", &UIElement::AnchorMin)
      .Field("AnchorMax", &UIElement::AnchorMax)
      .Field("Position", &UIElement::Position)
      .Field("Size", &UIElement::Size)
      .Field("Pivot", &UIElement::Pivot)
      .Field("RaycastTarget", &UIElement::RaycastTarget);
}

float Canvas::FitScale(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight) {
  // Matching the height alone (as before) cut off the sides of a 1280-wide layout at 4:3;
  // a blend of width and height still does. Only the smaller ratio keeps it all on screen.
  const float byWidth = referenceWidth > 0 ? screenWidth / referenceWidth : 0.0f;
  const float byHeight = referenceHeight > 0 ? screenHeight / referenceHeight : 0.0f;
  if (byWidth <= 0) return byHeight > 0 ? byHeight : 1.0f;
  if (byHeight <= 0) return byWidth;
  return std::min(byWidth, byHeight);
}

float Canvas::WindowScale(float widthPixels, float heightPixels, float pixelRatio, float referenceWidth,
                          float referenceHeight) {
  const float fit = FitScale(widthPixels, heightPixels, referenceWidth, referenceHeight);
  return std::max(fit, MinPointsPerUnit * (pixelRatio > 0 ? pixelRatio : 1.0f));
}

float Canvas::ScaleFactor() const {
  if (const UISystem* ui = UISystem::Find(); ui && ui->ScaleFactor() > 0) return ui->ScaleFactor();
  return FitScale(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()), ReferenceWidth, ReferenceHeight);
}

UIRect Canvas::CanvasRect() const {
  float scale = ScaleFactor();
  return {0, 0, static_cast<float>(Screen::Width()) / scale, static_cast<float>(Screen::Height()) / scale};
}

Canvas* UIElement::GetCanvas() const { return Owner().GetComponentInParent<Canvas>(); }

UIRect UIElement::CanvasRect() const {
  // The parent's rectangle: another element's, else the canvas's.
  UIRect parent;
  // Only the direct parent counts: if it has no element, the whole canvas is used, and without a
  // canvas an empty rectangle at the origin.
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
  // The pivot is set first and the corner taken back from it. Between 0 and 1280, anchors 0 and 1
  // with size -40, pivot 0.5 and position 0 give width 1240, pivot 640 and left edge 20.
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
