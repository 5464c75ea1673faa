#pragma once
// Keeps the two anchors Length apart, like a rod; as a Rope, at most Length apart and free to
// come closer (a stone hanging on a line, which goes slack when the stone is pushed up).
#include "platform/physics2d/Joint2D.h"

class DistanceJoint2D : public Joint2D {
 public:
  static constexpr const char* ClassName = "DistanceJoint2D";
  using Base = Joint2D;

  // Metres. Longer lines than this are no piece of a level: the bound stops a typing slip.
  static constexpr float MaxLength = 1000;
  // Shorter than this the solver cannot keep a line straight (Box2D's linear slop, doubled).
  static constexpr float MinLength = 0.01f;

  float Length = 1;        // metres, at least MinLength
  bool AutoLength = true;  // Length is the anchors' distance when the joint forms
  bool Rope = false;

  // The length the joint keeps: Length, or the measured one once formed with AutoLength.
  float CurrentLength() const;

  static void Describe(ClassBuilder<DistanceJoint2D>& c) {
    c.Field("Length", &DistanceJoint2D::Length, {0, MaxLength})
        .Field("AutoLength", &DistanceJoint2D::AutoLength)
        .Field("Rope", &DistanceJoint2D::Rope)
        .Requires<Rigidbody2D>();  // the body it holds
  }
};
