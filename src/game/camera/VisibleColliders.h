#pragma once
// Outlines every 2D collider of the scene in the editor overlay, a colour per kind: boxes
// and polygons follow their object's full transform; edges and circles take only its
// position and own scale, as the level editor draws them. One in a scene is enough.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class VisibleColliders : public Behaviour {
 public:
  static constexpr const char* ClassName = "VisibleColliders";
  using Base = Behaviour;

  ::Color BoxColor{1, 0, 0, 1};
  ::Color PolyColor{1, 0.92156863f, 0.015686275f, 1};
  ::Color EdgeColor{0, 0, 1, 1};
  ::Color CircleColor{1, 0, 1, 1};

  void OnDrawOverlay() override;

  static void Describe(ClassBuilder<VisibleColliders>& c) {
    c.Field("BoxColor", &VisibleColliders::BoxColor)
        .Field("PolyColor", &VisibleColliders::PolyColor)
        .Field("EdgeColor", &VisibleColliders::EdgeColor)
        .Field("CircleColor", &VisibleColliders::CircleColor);
  }
};
