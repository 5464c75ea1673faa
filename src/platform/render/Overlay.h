#pragma once
// The editor overlay: coloured lines and wire spheres drawn over the game while the debug
// view is on. Components draw from their OnDrawOverlay hook; the primitives of a frame stay
// readable until the next frame's render begins, so tests can look at what was drawn.
//
//   Overlay::SetColor({1, 0, 0, 1});
//   Overlay::DrawLine(a, b);
//   Overlay::DrawWireSphere(centre, radius);
//
// Add it before the renderer: host.AddSystem<Overlay>(). Without it drawing does nothing.
#include <cstdint>
#include <vector>

#include "platform/core/Host.h"
#include "platform/core/Math.h"

class Overlay final : public HostSystem {
 public:
  struct Line {
    Vec3 From, To;
    ::Color Color;
  };
  struct Sphere {
    Vec3 Centre;
    float Radius = 0;
    ::Color Color;
  };

  Overlay();
  ~Overlay() override;
  // The overlay of the running host, or null.
  static Overlay* Find();

  // The colour stays set for every primitive after it, until the next change.
  static void SetColor(::Color color);
  static ::Color GetColor();
  static void DrawLine(Vec3 from, Vec3 to);
  static void DrawWireSphere(Vec3 centre, float radius);

  const std::vector<Line>& Lines() const { return _lines; }
  const std::vector<Sphere>& Spheres() const { return _spheres; }

  void OnRender() override;
  // Writes one "overlay" trace event a frame with what was drawn (counts only: cheap).
  void OnOverlay() override;

 private:
  std::vector<Line> _lines;
  std::vector<Sphere> _spheres;
  ::Color _color{1, 1, 1, 1};
  uint64_t _lastTraced = 0;  // the counts of the last traced frame, packed
  bool _traced = false;
};
