/*
 * Registers the three concrete components by type; the abstract Collider3D is not listed.
 */
#include "Physics3DClasses.h"

#include "BoxCollider3D.h"
#include "Rigidbody3D.h"
#include "SphereCollider3D.h"

void RegisterPhysics3DClasses() {
  ClassRegistry::Of<Rigidbody3D>();
  ClassRegistry::Of<BoxCollider3D>();
  ClassRegistry::Of<SphereCollider3D>();
}
