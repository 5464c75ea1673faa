// The interface pass: every canvas, lowest sorting order first, its elements in hierarchy
// order (parents under children, earlier siblings under later ones).
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/RendererImpl.h"
#include "platform/ui/UIFocus.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/Widgets.h"

namespace {
struct Placed {
  Vec2 centre;  // screen pixels
  Vec2 size;
  float degrees;  // clockwise on screen
};

Placed Place(const UIElement& e) {
  const UIRect r = e.ScreenRect();
  // Screen y grows downwards, so a turn the scene calls anticlockwise is clockwise here.
  return {r.Center(), {r.width, r.height}, -e.Owner().Rotation().AngleZ()};
}

// On a y-down screen a positive angle turns clockwise: (1, 0) by 90 degrees becomes (0, 1), which
// is below the centre.
Vec2 Turn(Vec2 v, float degrees) {
  const float a = degrees * DegToRad, c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The focus ring, in canvas units outside the button's edge: a gap, the band, its dark edge.
constexpr float FocusRingGap = 3, FocusRingWidth = 5, FocusRingEdge = 2;

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void Renderer2D::Impl::DrawInterface() {
  Host& host = Host::Current();
  static std::vector<Canvas*> canvases;
  host.FindObjectsOfType(canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });

  auto fill = [this](const Placed& p, Color color) {
    SDL_FPoint c[4];
    const Vec2 half = p.size * 0.5f;
    const Vec2 corners[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i) {
      const Vec2 v = p.centre + Turn(corners[i], p.degrees);
      c[i] = {v.x, v.y};
    }
    FillQuad(c, ToSdl(color));
  };

  auto drawObject = [&](auto&& self, const SceneObject& o) -> void {
    if (!o.ActiveInHierarchy()) return;
    const Button* button = o.GetComponent<Button>();
    const Color buttonTint = button && button->Enabled() ? button->CurrentColor() : Color{1, 1, 1, 1};
    bool drewPicture = false;
    if (const Image* img = o.GetComponent<Image>(); img && img->Enabled()) {
      const Placed p = Place(*img);
      const Color c = Times(img->Color, buttonTint);
      if (img->Sprite.Empty()) {
        fill(p, c);
      } else {
        // A picture keeps its proportions unless it is to stretch; one filling its rectangle
        // is cut to it.
        const UIRect pic = PictureRect(*img);
        const bool clip = img->Aspect == ImageAspect::Fill;
        if (clip) {
          const UIRect r = img->ScreenRect();
          const SDL_Rect box{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                             static_cast<int>(std::ceil(r.width)), static_cast<int>(std::ceil(r.height))};
          SDL_RenderSetClipRect(renderer, &box);
        }
        DrawTexture(textures->Get(img->Sprite.File, contentRoot), p.centre, {pic.width, pic.height}, p.degrees, false, false,
                    ToSdl(c));
        if (clip) SDL_RenderSetClipRect(renderer, nullptr);
      }
      drewPicture = true;
    }
    if (const RawImage* raw = o.GetComponent<RawImage>(); raw && raw->Enabled()) {
      const Placed p = Place(*raw);
      const Color c = Times(raw->Color, buttonTint);
      if (raw->Texture.empty()) fill(p, c);
      else DrawTexture(textures->Get(raw->Texture, contentRoot), p.centre, p.size, p.degrees, false, false, ToSdl(c));
      drewPicture = true;
    }
    // A button with no picture of its own is a plain panel in its colour.
    if (button && button->Enabled() && !drewPicture) fill(Place(*button), buttonTint);
    if (const Text* text = o.GetComponent<Text>(); text && text->Enabled() && !text->Value.empty()) {
      const Placed p = Place(*text);
      int w = 0, h = 0;
      const FittedText fitted = FitText(*text);
      if (SDL_Texture* tex = texts->Get(fitted.Shown, fitted.PixelSize, fitted.WrapWidth, w, h)) {
        float dx = 0;
        if (text->Alignment == TextAlignment::Left) dx = (static_cast<float>(w) - p.size.x) * 0.5f;
        else if (text->Alignment == TextAlignment::Right) dx = (p.size.x - static_cast<float>(w)) * 0.5f;
        const Vec2 centre = p.centre + Turn({dx, 0}, p.degrees);
        DrawText(fitted.Shown, fitted.PixelSize, fitted.WrapWidth, tex, centre, {static_cast<float>(w), static_cast<float>(h)},
                 p.degrees, ToSdl(Times(Material::Tint(text->Color, text->Material.Get()), buttonTint)));
      }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
  };

  for (const Canvas* canvas : canvases)
    if (canvas->IsActiveAndEnabled()) drawObject(drawObject, canvas->Owner());

  // The focus ring, over everything: a bright band with a dark edge, which shows on light and
  // dark buttons alike.
  const UIFocus* focus = UIFocus::Find();
  if (const UIElement* focused = focus ? focus->Focused() : nullptr) {
    const Canvas* canvas = focused->GetCanvas();
    const float unit = canvas ? canvas->ScaleFactor() : 1.0f;
    const Placed p = Place(*focused);
    auto ring = [&](float inset, float width, Color color) {
      const Vec2 outer = p.size * 0.5f + Vec2{inset, inset}, inner = outer - Vec2{width, width};
      const Vec2 bands[4][2] = {{{-outer.x, -outer.y}, {outer.x, -inner.y}},
                                {{-outer.x, inner.y}, {outer.x, outer.y}},
                                {{-outer.x, -inner.y}, {-inner.x, inner.y}},
                                {{inner.x, -inner.y}, {outer.x, inner.y}}};
      for (const auto& band : bands) {
        const Vec2 mid = (band[0] + band[1]) * 0.5f;
        fill({p.centre + Turn(mid, p.degrees), band[1] - band[0], p.degrees}, color);
      }
    };
    ring(FocusRingGap * unit + FocusRingWidth * unit + FocusRingEdge * unit, FocusRingEdge * unit, {0.1f, 0.06f, 0.02f, 0.9f});
    ring(FocusRingGap * unit + FocusRingWidth * unit, FocusRingWidth * unit, {1.0f, 0.86f, 0.1f, 1.0f});
  }
}
