#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

// At most one point a frame lives Time seconds: room for a second at 120 frames a second up
// front, so that a pooled bird's first flight does not grow the list mid-play.
void TrailRenderer::OnCreate() { _points.reserve(128); }

void TrailRenderer::OnLateUpdate() {
  const double now = ::Time::Now().Time();
  // Ages first, so a point whose life has run out is gone in the frame it expires.
  auto alive = std::find_if(_points.begin(), _points.end(), [&](const Point& p) { return now - p.BornAt < Time; });
  _points.erase(_points.begin(), alive);
  if (!Emitting) return;
  const Vec3 here = Owner().Position();
  if (_points.empty() || Vec3::Distance(_points.back().Position, here) >= MinVertexDistance)
    _points.push_back({here, now});
}
