#include "platform/render/Overlay.h"

#include "platform/core/RunStatic.h"
#include "platform/core/Trace.h"

namespace {
RunStatic<Overlay*> g_overlay{nullptr};
}

Overlay::Overlay() { g_overlay = this; }

Overlay::~Overlay() {
  if (*g_overlay == this) g_overlay = nullptr;
}

Overlay* Overlay::Find() { return *g_overlay; }

void Overlay::SetColor(::Color color) {
  if (Overlay* o = Find()) o->_color = color;
}

::Color Overlay::GetColor() {
  Overlay* o = Find();
  return o ? o->_color : ::Color{1, 1, 1, 1};
}

void Overlay::DrawLine(Vec3 from, Vec3 to) {
  if (Overlay* o = Find()) o->_lines.push_back({from, to, o->_color});
}

void Overlay::DrawWireSphere(Vec3 centre, float radius) {
  if (Overlay* o = Find()) o->_spheres.push_back({centre, radius, o->_color});
}

void Overlay::OnRender() {
  // A new frame's overlay starts empty; the colour state carries over, as it would in an editor.
  _lines.clear();
  _spheres.clear();
}

void Overlay::OnOverlay() {
  if (!Trace::IsOpen()) return;
  // Only changes are traced, so a still scene does not fill the trace with copies.
  const uint64_t packed = (static_cast<uint64_t>(_lines.size()) << 32) | _spheres.size();
  if (_traced && packed == _lastTraced) return;
  _traced = true;
  _lastTraced = packed;
  Trace::Event("overlay", {{"lines", static_cast<int64_t>(_lines.size())},
                           {"spheres", static_cast<int64_t>(_spheres.size())}});
}
