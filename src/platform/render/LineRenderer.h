#pragma once
// A polyline through world points, drawn Width world units wide. Game code sets the points
// each frame (bands, trajectory previews); the renderer draws the enabled ones.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class LineRenderer : public Behaviour {
 public:
  static constexpr const char* ClassName = "LineRenderer";
  using Base = Behaviour;

  float Width = 0.1f;  // world units
  ::Color Color;
  // Above 0: the line is drawn as round dots Width across, one every DotSpacing world units
  // along it, each ringed with OutlineColor so that it shows on light and dark alike.
  float DotSpacing = 0;
  ::Color OutlineColor{0, 0, 0, 0};
  std::vector<Vec3> Positions;
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;

  int PositionCount() const { return static_cast<int>(Positions.size()); }
  // New points start at the origin; existing ones keep their place.
  void SetPositionCount(int count) { Positions.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
  // An index outside the points is an error line; nothing changes.
  void SetPosition(int index, Vec3 position);
  Vec3 GetPosition(int index) const;

  static void Describe(ClassBuilder<LineRenderer>& c) {
    c.Field("Width", &LineRenderer::Width)
        .Field("Color", &LineRenderer::Color)
        .Field("DotSpacing", &LineRenderer::DotSpacing)
        .Field("OutlineColor", &LineRenderer::OutlineColor)
        .Field("Positions", &LineRenderer::Positions)
        .Field("SortingLayerName", &LineRenderer::SortingLayerName)
        .Field("SortingOrder", &LineRenderer::SortingOrder);
  }

 private:
  bool CheckIndex(int index, const char* what) const;
};
