#include "platform/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"

namespace {
UIMeasure* installed = nullptr;

constexpr const char* Ellipsis = "\xE2\x80\xA6";
// A shrunk text goes no smaller than this part of its size; past it, it is cut.
constexpr float SmallestShrink = 0.5f;

// Drops the last UTF-8 character of `s`.
void PopCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// `value` cut short with an ellipsis until it is at most `width` pixels on one line.
std::string CutToWidth(UIMeasure& m, const std::string& value, int px, float width) {
  if (m.TextSize(value, px, 0).x <= width) return value;
  std::string kept = value;
  while (!kept.empty()) {
    PopCharacter(kept);
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    if (m.TextSize(kept + Ellipsis, px, 0).x <= width) return kept + Ellipsis;
  }
  return Ellipsis;
}
}  // namespace

UIMeasure* UIMeasure::Current() { return installed; }
void UIMeasure::Install(UIMeasure* measure) { installed = measure; }

FittedText FitText(const Text& text) {
  const Canvas* canvas = text.GetCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  const UIRect r = text.ScreenRect();
  FittedText f;
  f.Shown = text.Value;
  f.PixelSize = static_cast<int>(std::lround(text.FontSize * scale));
  f.WrapWidth = static_cast<int>(std::max(0.0f, r.width));
  UIMeasure* m = UIMeasure::Current();
  if (text.Overflow != TextOverflow::Wrap) f.WrapWidth = 0;
  if (!m || text.Value.empty() || f.PixelSize < 1) return f;
  if (text.Overflow == TextOverflow::Shrink) {
    // Smaller until the one line fits both sides of the rectangle.
    const int smallest = std::max(1, static_cast<int>(std::lround(f.PixelSize * SmallestShrink)));
    for (Vec2 size = m->TextSize(f.Shown, f.PixelSize, 0);
         f.PixelSize > smallest && (size.x > r.width || size.y > r.height); size = m->TextSize(f.Shown, f.PixelSize, 0)) {
      const float by = std::min(r.width / std::max(size.x, 1.0f), r.height / std::max(size.y, 1.0f));
      f.PixelSize = std::max(smallest, std::min(f.PixelSize - 1, static_cast<int>(std::floor(f.PixelSize * by))));
    }
  }
  if (text.Overflow != TextOverflow::Wrap) f.Shown = CutToWidth(*m, f.Shown, f.PixelSize, r.width);
  f.Size = m->TextSize(f.Shown, f.PixelSize, f.WrapWidth);
  return f;
}

UIRect PictureRect(const Image& image) {
  const UIRect r = image.ScreenRect();
  UIMeasure* m = UIMeasure::Current();
  if (image.Aspect == ImageAspect::Stretch || image.Sprite.Empty() || !m) return r;
  const Vec2 picture = m->PictureSize(image.Sprite.File);
  if (picture.x <= 0 || picture.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float sx = r.width / picture.x, sy = r.height / picture.y;
  const float s = image.Aspect == ImageAspect::Fit ? std::min(sx, sy) : std::max(sx, sy);
  const Vec2 c = r.Center();
  return {c.x - picture.x * s * 0.5f, c.y - picture.y * s * 0.5f, picture.x * s, picture.y * s};
}

namespace {
void Collect(const SceneObject& o, UIRect parent, std::vector<PlacedElement>& out) {
  if (!o.ActiveInHierarchy()) return;
  UIRect own = parent;
  bool first = true;
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    const auto* e = dynamic_cast<const UIElement*>(o.ComponentAt(i));
    if (!e || !e->Enabled()) continue;
    PlacedElement p;
    p.Element = e;
    p.Path = o.Path();
    p.Screen = e->ScreenRect();
    p.Parent = parent;
    p.IsButton = dynamic_cast<const Button*>(e) != nullptr;
    p.Picture = p.Screen;
    if (const auto* img = dynamic_cast<const Image*>(e)) p.Picture = PictureRect(*img);
    if (const auto* t = dynamic_cast<const Text*>(e); t && !t->Value.empty()) {
      p.IsText = true;
      FittedText fitted = FitText(*t);
      p.Shown = std::move(fitted.Shown);
      const Vec2 size = fitted.Size;
      float x = p.Screen.x + (p.Screen.width - size.x) * 0.5f;
      if (t->Alignment == TextAlignment::Left) x = p.Screen.x;
      else if (t->Alignment == TextAlignment::Right) x = p.Screen.x + p.Screen.width - size.x;
      p.TextBox = {x, p.Screen.y + (p.Screen.height - size.y) * 0.5f, size.x, size.y};
    }
    if (first) own = p.Screen;
    first = false;
    out.push_back(std::move(p));
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), own, out);
}
}  // namespace

std::vector<PlacedElement> PlacedElements() {
  std::vector<Canvas*> canvases;
  Host::Current().FindObjectsOfType(canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
  std::vector<PlacedElement> out;
  for (const Canvas* canvas : canvases) {
    if (!canvas->IsActiveAndEnabled()) continue;
    const UIRect c = canvas->CanvasRect();
    const float s = canvas->ScaleFactor();
    Collect(canvas->Owner(), {c.x * s, c.y * s, c.width * s, c.height * s}, out);
  }
  return out;
}

namespace {
void AppendRect(std::string& out, const UIRect& r) {
  char buf[96];
  auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
  std::snprintf(buf, sizeof buf, "[%g,%g,%g,%g]", tenth(r.x), tenth(r.y), tenth(r.width), tenth(r.height));
  out += buf;
}

void AppendString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  out += '"';
}
}  // namespace

std::string PlacedElementsJson() {
  std::string out;
  for (const PlacedElement& p : PlacedElements()) {
    out += "{\"path\":";
    AppendString(out, p.Path);
    out += ",\"kind\":";
    AppendString(out, std::string(p.Element->Class().Name()));
    out += ",\"rect\":";
    AppendRect(out, p.Screen);
    out += ",\"parent\":";
    AppendRect(out, p.Parent);
    if (!(p.Picture == p.Screen)) {
      out += ",\"picture\":";
      AppendRect(out, p.Picture);
    }
    if (p.IsText) {
      out += ",\"text\":";
      AppendRect(out, p.TextBox);
      out += ",\"value\":";
      AppendString(out, p.Shown);
    }
    out += "}\n";
  }
  return out;
}
