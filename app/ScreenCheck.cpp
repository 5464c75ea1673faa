#include "app/ScreenCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widgets.h"

namespace ScreenCheck {
namespace {
std::string Px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string RectText(const UIRect& r) {
  return Px(r.width) + "x" + Px(r.height) + " at " + Px(r.x) + "," + Px(r.y);
}

// How far `inner` runs past each side of `outer`, in the words of a finding; empty when within.
std::string PastEdges(const UIRect& inner, const UIRect& outer) {
  const float past[4] = {outer.x - inner.x, outer.y - inner.y, (inner.x + inner.width) - (outer.x + outer.width),
                         (inner.y + inner.height) - (outer.y + outer.height)};
  const char* side[4] = {"left", "top", "right", "bottom"};
  std::string out;
  for (int i = 0; i < 4; ++i)
    if (past[i] > SlackPixels) out += (out.empty() ? "" : ", ") + Px(past[i]) + " px past the " + side[i];
  return out;
}

float Overlap(float a, float aw, float b, float bw) { return std::min(a + aw, b + bw) - std::max(a, b); }

bool Inside(int child, int ancestor, const Layout& layout) {
  for (int i = child; i >= 0; i = layout.elements[static_cast<size_t>(i)].parent)
    if (i == ancestor) return true;
  return false;
}
}  // namespace

std::vector<Finding> CheckPicture(const std::vector<uint8_t>& rgba, int width, int height) {
  const size_t pixels = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  if (pixels == 0 || rgba.size() < pixels * 4) return {{"", "no picture: nothing was drawn"}};
  // The most common colour, counted on colours rounded to 16 levels a channel so that a
  // gradient of near-equal shades counts as the one colour it looks like.
  std::unordered_map<uint32_t, size_t> counts;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgba[i * 4];
    ++counts[(uint32_t(p[0] >> 4) << 8) | (uint32_t(p[1] >> 4) << 4) | uint32_t(p[2] >> 4)];
  }
  const uint32_t common =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  // Its mean shade, then the pixels near that.
  uint64_t sum[3] = {0, 0, 0};
  size_t n = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgba[i * 4];
    if (((uint32_t(p[0] >> 4) << 8) | (uint32_t(p[1] >> 4) << 4) | uint32_t(p[2] >> 4)) != common) continue;
    for (int c = 0; c < 3; ++c) sum[c] += p[c];
    ++n;
  }
  int mean[3];
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<int>(sum[c] / n);
  size_t near = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = &rgba[i * 4];
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(p[c] - mean[c]));
    near += d <= ColourDistance;
  }
  const double share = static_cast<double>(near) / static_cast<double>(pixels);
  if (share <= OneColourShare) return {};
  char what[128];
  std::snprintf(what, sizeof what, "mostly one colour: %.1f %% of the pixels within %d of #%02x%02x%02x", share * 100.0,
                ColourDistance, mean[0], mean[1], mean[2]);
  return {{"", what}};
}

std::vector<Finding> CheckLayout(const Layout& layout) {
  std::vector<Finding> out;
  const UIRect screen{0, 0, layout.width, layout.height};
  const auto& els = layout.elements;
  for (const Element& e : els) {
    if (e.text && e.parent >= 0) {
      const Element& parent = els[static_cast<size_t>(e.parent)];
      if (const std::string past = PastEdges(e.rect, parent.rect); !past.empty())
        out.push_back({e.path, "the text runs out of its parent " + parent.path + ": " + RectText(e.rect) + " in " +
                                   RectText(parent.rect) + ", " + past});
    }
    if (!e.drawn) continue;
    if (const std::string past = PastEdges(e.rect, screen); !past.empty())
      out.push_back({e.path, "off the screen: " + RectText(e.rect) + " on " + Px(layout.width) + "x" + Px(layout.height) +
                                 ", " + past});
  }
  // A button under something that catches the pointer gets no press there. A backdrop the
  // size of the screen (a panel's dimming) is how a screen shuts the one below on purpose:
  // what is under one is not on the screen any more.
  auto backdrop = [&](const Element& e) { return e.catches && PastEdges(screen, e.rect).empty(); };
  for (size_t i = 0; i < els.size(); ++i) {
    if (!els[i].button) continue;
    bool behind = false;
    for (size_t j = i + 1; j < els.size() && !behind; ++j)
      behind = backdrop(els[j]) && !Inside(static_cast<int>(i), static_cast<int>(j), layout);
    if (behind) continue;
    for (size_t j = i + 1; j < els.size(); ++j) {
      const Element& over = els[j];
      // Its own parts (a level's stars, its lock) and the panel it lies in are the button.
      if (!over.catches || Inside(static_cast<int>(j), static_cast<int>(i), layout)) continue;
      const UIRect &a = els[i].rect, &b = over.rect;
      const float w = Overlap(a.x, a.width, b.x, b.width), h = Overlap(a.y, a.height, b.y, b.height);
      if (w > SlackPixels && h > SlackPixels)
        out.push_back({els[i].path, std::string(over.button ? "under the button " : "under ") + over.path + ": " + Px(w) +
                                        "x" + Px(h) + " px of it take no press"});
    }
  }
  return out;
}

UIRect ScreenRectOf(const UIElement& element) { return element.ScreenRect(); }

UIRect DrawnTextRect(const Text& text) {
  // As the interface pass draws it: fitted to its rectangle as its overflow says, centred on
  // it but for the alignment's shift.
  const UIRect r = ScreenRectOf(text);
  const Vec2 size = FitText(text).Size;
  float left = r.Center().x - size.x * 0.5f;
  if (text.Alignment == TextAlignment::Left) left = r.x;
  else if (text.Alignment == TextAlignment::Right) left = r.x + r.width - size.x;
  return {left, r.Center().y - size.y * 0.5f, size.x, size.y};
}

namespace {
void Read(const SceneObject& o, int parent, Layout& layout) {
  if (!o.ActiveInHierarchy()) return;
  const UIElement* element = nullptr;
  const UIElement* catcher = nullptr;
  bool drawn = false;
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    auto* e = dynamic_cast<const UIElement*>(o.ComponentAt(i));
    if (!e || !e->Enabled()) continue;
    if (!element) element = e;
    if (!catcher && e->RaycastTarget) catcher = e;
    const auto* text = dynamic_cast<const Text*>(e);
    drawn |= text ? !text->Value.empty() : (dynamic_cast<const View*>(e) == nullptr);
  }
  int self = parent;
  if (element) {
    self = static_cast<int>(layout.elements.size());
    Element e;
    e.path = o.Path();
    e.parent = parent;
    e.rect = ScreenRectOf(*element);
    if (const Text* text = o.GetComponent<Text>(); text && text->Enabled() && !text->Value.empty()) {
      e.text = true;
      e.rect = DrawnTextRect(*text);
    }
    if (const Button* button = o.GetComponent<Button>(); button && button->Enabled()) {
      e.rect = ScreenRectOf(*button);
      e.button = UISystem::TakesClicks(*button) || UISystem::RefusesClicks(*button);
    }
    // What catches the pointer is hit by its own rectangle.
    if (catcher) {
      e.catches = true;
      if (!e.text && !o.GetComponent<Button>()) e.rect = ScreenRectOf(*catcher);
    }
    e.drawn = drawn;
    layout.elements.push_back(std::move(e));
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) Read(*o.Child(i), self, layout);
}
}  // namespace

Layout ReadLayout(Host& host) {
  Layout layout;
  std::vector<Canvas*> canvases;
  host.FindObjectsOfType(canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
  layout.width = static_cast<float>(Screen::Width());
  layout.height = static_cast<float>(Screen::Height());
  for (const Canvas* canvas : canvases)
    if (canvas->IsActiveAndEnabled())
      for (size_t i = 0; i < canvas->Owner().ChildCount(); ++i) Read(*canvas->Owner().Child(i), -1, layout);
  return layout;
}
}  // namespace ScreenCheck
