#include "platform/physics2d/Physics2DClasses.h"

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/DistanceJoint2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"

void RegisterPhysics2DClasses() {
  ClassRegistry::Of<Rigidbody2D>();
  ClassRegistry::Of<CircleCollider2D>();
  ClassRegistry::Of<BoxCollider2D>();
  ClassRegistry::Of<PolygonCollider2D>();
  ClassRegistry::Of<EdgeCollider2D>();
  ClassRegistry::Of<DistanceJoint2D>();
  ClassRegistry::Of<HingeJoint2D>();
}
