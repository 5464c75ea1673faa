#include "platform/physics3d/Physics3DClasses.h"

#include "platform/physics3d/BoxCollider3D.h"
#include "platform/physics3d/Rigidbody3D.h"
#include "platform/physics3d/SphereCollider3D.h"

void RegisterPhysics3DClasses() {
  ClassRegistry::Of<Rigidbody3D>();
  ClassRegistry::Of<BoxCollider3D>();
  ClassRegistry::Of<SphereCollider3D>();
}
