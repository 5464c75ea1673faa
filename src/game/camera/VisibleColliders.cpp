#include "game/camera/VisibleColliders.h"

#include <algorithm>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/Overlay.h"

void VisibleColliders::OnDrawOverlay() {
  Host& host = Host::Current();
  // Reused from frame to frame: the overlay draws every frame while it is on.
  static std::vector<EdgeCollider2D*> edges;
  static std::vector<BoxCollider2D*> boxes;
  static std::vector<PolygonCollider2D*> polygons;
  static std::vector<CircleCollider2D*> circles;
  static std::vector<std::vector<Vec2>> outlines;
  host.FindObjectsOfType(edges);
  host.FindObjectsOfType(boxes);
  host.FindObjectsOfType(polygons);
  host.FindObjectsOfType(circles);

  // Edges: points scaled by the object's own scale and moved to its position; the offset,
  // the rotation and the parents' scale are left out.
  for (const EdgeCollider2D* e : edges) {
    const Vec3 p = e->Owner().Position(), s = e->Owner().LocalScale();
    for (size_t k = 0; k + 1 < e->Points.size(); ++k) {
      const Vec2 a = e->Points[k], b = e->Points[k + 1];
      Overlay::SetColor(EdgeColor);
      Overlay::DrawLine({a.x * s.x + p.x, a.y * s.y + p.y, 0}, {b.x * s.x + p.x, b.y * s.y + p.y, 0});
    }
  }

  for (const BoxCollider2D* b : boxes) {
    Overlay::SetColor(BoxColor);
    const SceneObject& o = b->Owner();
    const Vec2 offset = b->Offset, size = b->Size;
    const float left = offset.x - size.x / 2, right = offset.x + size.x / 2;
    const float top = offset.y + size.y / 2, bottom = offset.y - size.y / 2;
    const Vec3 tl = o.TransformPoint({left, top, 0}), tr = o.TransformPoint({right, top, 0});
    const Vec3 bl = o.TransformPoint({left, bottom, 0}), br = o.TransformPoint({right, bottom, 0});
    Overlay::DrawLine(tl, tr);
    Overlay::DrawLine(tl, bl);
    Overlay::DrawLine(tr, br);
    Overlay::DrawLine(bl, br);
  }

  // Polygons: every outline is placed first, then drawn closed. An empty point list draws
  // nothing.
  outlines.resize(std::max(outlines.size(), polygons.size()));
  for (size_t i = 0; i < polygons.size(); ++i) {
    const PolygonCollider2D& poly = *polygons[i];
    outlines[i].clear();
    for (const Vec2 pt : poly.Points) outlines[i].push_back(poly.Owner().TransformPoint({pt + poly.Offset, 0}).XY());
  }
  for (size_t i = 0; i < polygons.size(); ++i) {
    const auto& pts = outlines[i];
    if (pts.empty()) continue;
    Overlay::SetColor(PolyColor);
    for (size_t k = 0; k + 1 < pts.size(); ++k) Overlay::DrawLine({pts[k], 0}, {pts[k + 1], 0});
    Overlay::DrawLine({pts.back(), 0}, {pts.front(), 0});
  }

  for (const CircleCollider2D* c : circles) {
    const Vec3 p = c->Owner().Position(), s = c->Owner().LocalScale();
    const Vec2 offset = c->Offset;
    const Vec3 centre{p.x + offset.x * s.x, p.y + offset.y * s.y, 0};
    Overlay::SetColor(CircleColor);
    Overlay::DrawWireSphere(centre, c->Radius * std::max(s.x, s.y));
  }
}
