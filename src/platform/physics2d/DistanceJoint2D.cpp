#include "platform/physics2d/DistanceJoint2D.h"

#include "platform/physics2d/Physics2D.h"

float DistanceJoint2D::CurrentLength() const {
  if (World() && Formed()) return World()->JointLength(*this);
  return Length;
}
