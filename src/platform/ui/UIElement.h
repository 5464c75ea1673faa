#pragma once
// The base of everything on a canvas: a rectangle placed in its parent's rectangle by anchors,
// an offset and a size, in canvas units (the canvas's reference pixels, y down from the top
// left). With both anchors at one point the size is the element's size; with anchors apart
// the element stretches between them and the size is added to that span.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;  // top left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool operator==(const UIRect&) const = default;
};

class Canvas;

class UIElement : public Behaviour {
 public:
  static constexpr const char* ClassName = "UIElement";
  using Base = Behaviour;

  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Position;            // of the pivot, from the anchors' reference point
  Vec2 Size{100, 100};
  Vec2 Pivot{0.5f, 0.5f};   // 0,0 is the top left corner of the element
  bool RaycastTarget = false;  // whether it catches the pointer

  // In canvas units, from the canvas's top left.
  UIRect CanvasRect() const;
  // In screen pixels, origin at the top left.
  UIRect ScreenRect() const;
  // The canvas this element is drawn on: the nearest one above it (or on its own object).
  Canvas* GetCanvas() const;

  static void Describe(ClassBuilder<UIElement>& c);
};

// The root of an interface: its rectangle is the whole screen. A canvas unit is as many
// pixels as lets the whole reference rectangle fit the screen (the smaller of width over
// reference width and height over reference height), so a layout made for 1280x720 is
// pixel for pixel at 1280x720, and at 4:3 or 21:9 everything laid out inside the reference
// rectangle stays on screen; the spare units go where the anchors spread the layout.
// UISystem::SetScaleFactor overrides it for every canvas.
class Canvas : public Behaviour {
 public:
  static constexpr const char* ClassName = "Canvas";
  using Base = Behaviour;

  float ReferenceWidth = 1280;
  float ReferenceHeight = 720;
  int32_t SortingOrder = 0;  // canvases with higher orders are drawn over and hit first

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The scale a screen of that size gives a reference of that size.
  static float FitScale(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight);
  // A window's scale: FitScale, but never under MinPointsPerUnit of the system's points
  // (`pixelRatio` pixels each), so that a small window or a phone keeps its texts readable;
  // the layout then gets fewer units than the reference, which its anchors absorb.
  static float WindowScale(float widthPixels, float heightPixels, float pixelRatio, float referenceWidth,
                           float referenceHeight);
  // The game's smallest texts are 20 units: at 0.6 they are 12 points high, which is what
  // reads on a phone held sideways (390 points high, where fitting alone gives 0.54).
  static constexpr float MinPointsPerUnit = 0.6f;
  UIRect CanvasRect() const;

  static void Describe(ClassBuilder<Canvas>& c) {
    c.Field("ReferenceWidth", &Canvas::ReferenceWidth)
        .Field("ReferenceHeight", &Canvas::ReferenceHeight)
        .Field("SortingOrder", &Canvas::SortingOrder);
  }
};
