#include "platform/physics2d/HingeJoint2D.h"

#include "platform/physics2d/Physics2D.h"

float HingeJoint2D::Angle() const { return World() ? World()->HingeAngle(*this) : 0; }
