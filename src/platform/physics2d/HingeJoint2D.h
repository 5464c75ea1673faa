#pragma once
// Pins the two bodies together at the anchor, free to turn about it (a bridge's planks, a
// door, a swinging sign), within limits and driven by a motor when asked.
#include "platform/physics2d/Joint2D.h"

class HingeJoint2D : public Joint2D {
 public:
  static constexpr const char* ClassName = "HingeJoint2D";
  using Base = Joint2D;

  // Degrees either way from the angle the joint forms at; the solver takes no more.
  static constexpr float MaxLimitAngle = 180;
  // Degrees per second: ten turns a second, past anything a level shows.
  static constexpr float MaxMotorSpeed = 3600;
  // Newton metres: enough to swing a stone slab of the largest pieces at arm's length.
  static constexpr float MaxTorque = 1e6f;

  // The connected anchor is taken where Anchor is when the joint forms, so the bodies stay
  // where they were placed; otherwise ConnectedAnchor is used as given.
  bool AutoConnectedAnchor = true;
  bool UseLimits = false;
  float LowerAngle = 0;  // degrees, counter-clockwise, from the angle at forming
  float UpperAngle = 0;  // at least LowerAngle (the two are swapped, with an error line, if not)
  bool UseMotor = false;
  float MotorSpeed = 0;      // degrees per second, counter-clockwise
  float MaxMotorTorque = 0;  // newton metres

  // Degrees the own body has turned relative to the connected one since forming; 0 unformed.
  float Angle() const;

  static void Describe(ClassBuilder<HingeJoint2D>& c) {
    c.Field("AutoConnectedAnchor", &HingeJoint2D::AutoConnectedAnchor)
        .Field("UseLimits", &HingeJoint2D::UseLimits)
        .Field("LowerAngle", &HingeJoint2D::LowerAngle, {-MaxLimitAngle, MaxLimitAngle})
        .Field("UpperAngle", &HingeJoint2D::UpperAngle, {-MaxLimitAngle, MaxLimitAngle})
        .Field("UseMotor", &HingeJoint2D::UseMotor)
        .Field("MotorSpeed", &HingeJoint2D::MotorSpeed, {-MaxMotorSpeed, MaxMotorSpeed})
        .Field("MaxMotorTorque", &HingeJoint2D::MaxMotorTorque, {0, MaxTorque})
        .Requires<Rigidbody2D>();  // the body it holds
  }
};
