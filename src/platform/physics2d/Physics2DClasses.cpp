/*
 * Asks ClassRegistry for the records of the body and four colliders; the abstract Collider2D is
 * not asked for here.
 */
#include "Physics2DClasses.h"

#include "BoxCollider2D.h"
#include "CircleCollider2D.h"
#include "EdgeCollider2D.h"
#include "PolygonCollider2D.h"
#include "Rigidbody2D.h"

void RegisterPhysics2DClasses() {
  ClassRegistry::Of<Rigidbody2D>();
  ClassRegistry::Of<CircleCollider2D>();
  ClassRegistry::Of<BoxCollider2D>();
  ClassRegistry::Of<PolygonCollider2D>();
  ClassRegistry::Of<EdgeCollider2D>();
}
