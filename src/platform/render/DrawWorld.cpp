// The world pass: sprites, texts, lines and trails through the main camera, and the overlay.
#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Overlay.h"
#include "platform/render/RendererImpl.h"
#include "platform/render/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace {
enum class Kind { Sprite, Text, Line, Trail };
// One thing to draw, with its sort keys. `kind` must match the real type of `component`, because
// DrawWorld casts by it without a check.
struct Item {
  int layer;
  int order;
  size_t sequence;  // scene order breaks ties, so equal keys always draw the same way
  Kind kind;
  Component* component;
};

// The view is twice OrthographicSize high, so 720 pixels and a size of 5 give 720 / 10 = 72. A
// size of 0 or less gives 0 and avoids the division.
float PixelsPerUnit(const Camera& camera) {
  return camera.OrthographicSize > 0 ? static_cast<float>(Screen::Height()) / (2 * camera.OrthographicSize) : 0;
}

Vec2 ToScreen(const Camera& camera, Vec3 world) { return camera.WorldToScreenPoint(world).XY(); }
}  // namespace

void Renderer2D::Impl::DrawWorld(Renderer2D& owner, const Camera& camera) {
  Host& host = Host::Current();
  static std::vector<SpriteRenderer*> sprites;
  static std::vector<LineRenderer*> lines;
  static std::vector<TrailRenderer*> trails;
  static std::vector<TextRenderer*> words;
  static std::vector<Item> items;
  host.FindObjectsOfType(sprites);
  host.FindObjectsOfType(words);
  host.FindObjectsOfType(lines);
  host.FindObjectsOfType(trails);
  items.clear();
  for (SpriteRenderer* s : sprites)
    if (s->IsActiveAndEnabled() && !s->Sprite.Empty())
      items.push_back({owner.SortingLayerIndex(s->SortingLayerName), s->SortingOrder, items.size(), Kind::Sprite, s});
  for (TextRenderer* t : words)
    if (t->IsActiveAndEnabled() && !t->Value.empty())
      items.push_back({owner.SortingLayerIndex(t->SortingLayerName), t->SortingOrder, items.size(), Kind::Text, t});
  for (LineRenderer* l : lines)
    if (l->IsActiveAndEnabled() && l->PositionCount() >= 2)
      items.push_back({owner.SortingLayerIndex(l->SortingLayerName), l->SortingOrder, items.size(), Kind::Line, l});
  for (TrailRenderer* t : trails)
    if (t->IsActiveAndEnabled() && t->PositionCount() >= 2)
      items.push_back({owner.SortingLayerIndex(t->SortingLayerName), t->SortingOrder, items.size(), Kind::Trail, t});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });

  const float ppu = PixelsPerUnit(camera);
  const double now = host.GetClock().Time();
  for (const Item& item : items) {
    switch (item.kind) {
      case Kind::Sprite: {
        auto* s = static_cast<SpriteRenderer*>(item.component);
        const SceneObject& o = s->Owner();
        const Vec3 scale = o.LossyScale();
        const Vec2 size{std::fabs(s->Sprite.Size.x * scale.x) * ppu, std::fabs(s->Sprite.Size.y * scale.y) * ppu};
        SDL_Texture* tex = textures->Get(s->Sprite.File, contentRoot);
        const SDL_Color tint = ToSdl(Material::Tint(s->Color, s->Material.Get()));
        // SDL turns clockwise on a y-down screen; the world turns anticlockwise.
        const float degrees = -o.Rotation().AngleZ();
        if (s->Tiled) DrawTiled(tex, ToScreen(camera, o.Position()), size, degrees, tint);
        else DrawTexture(tex, ToScreen(camera, o.Position()), size, degrees, scale.x < 0, scale.y < 0, tint);
        break;
      }
      case Kind::Text: {
        auto* t = static_cast<TextRenderer*>(item.component);
        const SceneObject& o = t->Owner();
        const int px = static_cast<int>(std::lround(t->FontSize * std::fabs(o.LossyScale().y) * ppu));
        int w = 0, h = 0;
        SDL_Texture* tex = texts->Get(t->Value, px, 0, w, h);
        if (!tex) break;
        Vec2 centre = ToScreen(camera, o.Position());
        const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
        const float degrees = -o.Rotation().AngleZ();
        if (t->KeepOnScreen) {
          // The turned box's half extents, so a tilted figure stays whole too.
          const float a = degrees * DegToRad, c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
          const Vec2 half{(size.x * c + size.y * sn) * 0.5f, (size.x * sn + size.y * c) * 0.5f};
          const Vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
          if (screen.x > 2 * half.x) centre.x = std::clamp(centre.x, half.x, screen.x - half.x);
          if (screen.y > 2 * half.y) centre.y = std::clamp(centre.y, half.y, screen.y - half.y);
        }
        if (t->OutlineColor.a > 0) {
          // Four copies a little off to each side make the rim.
          const float d = std::max(1.0f, static_cast<float>(px) / 16.0f);
          const SDL_Color rim = ToSdl(t->OutlineColor);
          for (Vec2 off : {Vec2{-d, 0}, Vec2{d, 0}, Vec2{0, -d}, Vec2{0, d}})
            DrawText(t->Value, px, 0, tex, centre + off, size, degrees, rim);
        }
        DrawText(t->Value, px, 0, tex, centre, size, degrees, ToSdl(Material::Tint(t->Color, t->Material.Get())));
        break;
      }
      case Kind::Line: {
        auto* l = static_cast<LineRenderer*>(item.component);
        const SDL_Color c = ToSdl(l->Color);
        const float w = std::max(1.0f, l->Width * ppu);
        if (l->DotSpacing > 0) {
          DrawDots(*l, camera, ppu);
          break;
        }
        for (size_t i = 0; i + 1 < l->Positions.size(); ++i)
          ThickLine(ToScreen(camera, l->Positions[i]), ToScreen(camera, l->Positions[i + 1]), w, c, c);
        break;
      }
      case Kind::Trail: {
        auto* t = static_cast<TrailRenderer*>(item.component);
        const auto& pts = t->Points();
        // Older points fade out and thin down towards the tail.
        auto at = [&](size_t i) {
          float life = t->Time > 0 ? 1.0f - static_cast<float>(now - pts[i].BornAt) / t->Time : 0.0f;
          life = std::clamp(life, 0.0f, 1.0f);
          Color c = t->Color;
          c.a *= life;
          return std::make_pair(ToSdl(c), std::max(1.0f, t->Width * ppu * life));
        };
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
          auto [ca, wa] = at(i);
          auto [cb, wb] = at(i + 1);
          ThickLine(ToScreen(camera, pts[i].Position), ToScreen(camera, pts[i + 1].Position), (wa + wb) * 0.5f, ca, cb);
        }
        break;
      }
    }
  }
}

// DotSpacing must be above 0, which DrawWorld checks first; otherwise the inner loop would not
// advance.
void Renderer2D::Impl::DrawDots(const LineRenderer& line, const Camera& camera, float ppu) {
  const std::vector<Vec3>& points = line.Positions;
  const float radius = std::max(1.5f, line.Width * ppu * 0.5f);
  const float rim = std::max(1.0f, radius * 0.35f);
  const SDL_Color fill = ToSdl(line.Color), outline = ToSdl(line.OutlineColor);
  // A dot at the start, then one every DotSpacing along the polyline, carried over corners.
  float next = 0;  // distance of the next dot from the start of the current segment
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 a = points[i].XY(), b = points[i + 1].XY();
    const float length = Vec2::Distance(a, b);
    // With a spacing of 1 and segments 2.5 and 2 long, dots fall at 0, 1 and 2; `next` is then 3 -
    // 2.5 = 0.5, so the second segment has them at 0.5 and 1.5. A dot exactly on a corner is drawn
    // once, by the segment that ends there.
    for (; next <= length; next += line.DotSpacing) {
      // Repeated points make a segment of zero length, where the division must be skipped.
      const Vec2 p = length > 0 ? a + (b - a) * (next / length) : a;
      const Vec2 centre = ToScreen(camera, Vec3{p.x, p.y, 0});
      if (outline.a > 0) FillDisc(centre, radius + rim, outline);
      FillDisc(centre, radius, fill);
    }
    next -= length;
  }
}

// Draws a 12-sided polygon as a fan of triangles: vertex 0 is the centre and 1 to 12 lie on the
// rim.
void Renderer2D::Impl::FillDisc(Vec2 centre, float radius, SDL_Color color) {
  constexpr int Sides = 12;
  SDL_Vertex v[Sides + 1];
  int idx[Sides * 3];
  v[0] = {{centre.x, centre.y}, color, {0, 0}};
  for (int i = 0; i < Sides; ++i) {
    const float a = 2 * Pi * static_cast<float>(i) / Sides;
    v[i + 1] = {{centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius}, color, {0, 0}};
    // The remainder closes the fan: for i = 11 the last corner is 12 % 12 + 1 = 1, the first rim
    // vertex.
    idx[i * 3] = 0, idx[i * 3 + 1] = i + 1, idx[i * 3 + 2] = (i + 1) % Sides + 1;
  }
  SDL_RenderGeometry(renderer, nullptr, v, Sides + 1, idx, Sides * 3);
}

void Renderer2D::Impl::DrawTiled(SDL_Texture* tex, Vec2 centre, Vec2 size, float degrees, SDL_Color tint) {
  int tw = 0, th = 0;
  if (!tex || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || th == 0 || size.y <= 0) return;
  const float tile = size.y * static_cast<float>(tw) / static_cast<float>(th);  // pixels
  if (tile < 1) return;
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  const float a = degrees * DegToRad;
  const Vec2 along{std::cos(a), std::sin(a)};
  // Upright, each tile spans whole pixels from its left edge to the next tile's, so rounding
  // a fractional edge can never leave a column between two tiles; turned, each tile reaches
  // a pixel into the next for the same reason.
  const float top = std::round(centre.y - size.y * 0.5f);
  const float bottom = std::round(centre.y + size.y * 0.5f);
  for (float from = -size.x * 0.5f; from < size.x * 0.5f - 0.01f; from += tile) {
    const float width = std::min(tile, size.x * 0.5f - from);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(tw * width / tile + 0.5f)), th};
    if (degrees == 0) {
      const float x0 = std::round(centre.x + from), x1 = std::round(centre.x + from + width);
      const SDL_FRect dst{x0, top, std::max(1.0f, x1 - x0), bottom - top};
      SDL_RenderCopyF(renderer, tex, &src, &dst);
    } else {
      const bool last = from + width >= size.x * 0.5f - 0.01f;
      const float drawn = width + (last ? 0.0f : 1.0f);
      const Vec2 c = centre + along * (from + drawn * 0.5f);
      const SDL_FRect dst{c.x - drawn * 0.5f, c.y - size.y * 0.5f, drawn, size.y};
      SDL_RenderCopyExF(renderer, tex, &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
    }
  }
}

// Lines and circles are one pixel wide whatever the zoom. A sphere appears as a circle about its
// projected centre, with its radius scaled to pixels.
void Renderer2D::Impl::DrawOverlay(const Camera* camera) {
  const Overlay* overlay = Overlay::Find();
  if (!overlay || !camera) return;
  const float ppu = PixelsPerUnit(*camera);
  for (const auto& l : overlay->Lines()) {
    const SDL_Color c = ToSdl(l.Color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const Vec2 a = ToScreen(*camera, l.From), b = ToScreen(*camera, l.To);
    SDL_RenderDrawLineF(renderer, a.x, a.y, b.x, b.y);
  }
  constexpr int Segments = 32;  // smooth enough for the radii the game uses
  SDL_FPoint ring[Segments + 1];
  for (const auto& s : overlay->Spheres()) {
    const SDL_Color c = ToSdl(s.Color);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    const Vec2 centre = ToScreen(*camera, s.Centre);
    // The loop includes Segments itself, so the last point falls back on the first and closes the
    // ring.
    for (int i = 0; i <= Segments; ++i) {
      const float a = 2 * Pi * static_cast<float>(i) / Segments;
      ring[i] = {centre.x + std::cos(a) * s.Radius * ppu, centre.y + std::sin(a) * s.Radius * ppu};
    }
    SDL_RenderDrawLinesF(renderer, ring, Segments + 1);
  }
}
