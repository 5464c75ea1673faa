#pragma once
// A trail behind a moving object: while emitting, the object's position is added as a new
// point whenever it has moved MinVertexDistance from the last one, and each point fades out
// Time seconds of game time after it was added. Disabled, it neither adds nor ages points
// and is not drawn; Clear() drops every point.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class TrailRenderer : public Behaviour {
 public:
  static constexpr const char* ClassName = "TrailRenderer";
  using Base = Behaviour;

  struct Point {
    Vec3 Position;
    double BornAt = 0;  // game time, seconds
  };

  float Time = 1;                 // seconds a point lives
  float Width = 0.2f;             // world units, at the newest point
  float MinVertexDistance = 0.1f; // world units
  bool Emitting = true;
  ::Color Color;
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;

  // Oldest first.
  const std::vector<Point>& Points() const { return _points; }
  int PositionCount() const { return static_cast<int>(_points.size()); }
  void Clear() { _points.clear(); }

  void OnCreate() override;
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<TrailRenderer>& c) {
    c.Field("Time", &TrailRenderer::Time)
        .Field("Width", &TrailRenderer::Width)
        .Field("MinVertexDistance", &TrailRenderer::MinVertexDistance)
        .Field("Emitting", &TrailRenderer::Emitting)
        .Field("Color", &TrailRenderer::Color)
        .Field("SortingLayerName", &TrailRenderer::SortingLayerName)
        .Field("SortingOrder", &TrailRenderer::SortingOrder);
  }

 private:
  std::vector<Point> _points;
};
