#pragma once
// Contact and trigger callbacks. A component that wants them also derives from
// ContactListener2D; the world finds it on the collider's object and, when the collider
// moves with a body on another object (an ancestor), on the body's object too.
//
// Callbacks are collected during a physics step and delivered after it, so a listener may
// change the world freely (move, deactivate, switch a body to kinematic), in an order that
// is the same on every run and every number of worker threads: the ends of contacts of
// colliders that left or changed (as they happened), then the step's ended contacts, begun
// contacts, triggers left and triggers entered, each in the physics engine's own order.
// Only components that are active and enabled are called.
#include "platform/core/Math.h"

class Collider2D;
class Rigidbody2D;
class SceneObject;

// One side's view of a contact between two solid colliders.
struct Collision2D {
  Collider2D* OtherCollider = nullptr;  // the other party's collider
  SceneObject* OtherObject = nullptr;   // the object the other collider sits on
  Rigidbody2D* OtherBody = nullptr;     // the body the other collider moves with; null for scenery
  Collider2D* OwnCollider = nullptr;    // the collider of the side being told
  // The other body's velocity minus this side's, as the contact began (before the step's
  // solver changed them); units per second.
  Vec2 RelativeVelocity;
  // A point of the contact and its normal, pointing from this side towards the other, in
  // world space; zero when the contact had no points yet (it ended before touching deeply).
  Vec2 Point;
  Vec2 Normal;
};

class ContactListener2D {
 public:
  virtual ~ContactListener2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
  // `other` is the other party's collider; either side may be the trigger.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};
