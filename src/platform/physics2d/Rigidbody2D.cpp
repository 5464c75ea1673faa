#include "platform/physics2d/Rigidbody2D.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2D.h"

Rigidbody2D::~Rigidbody2D() {
  // Null after OnDisable, so a disabled body does not leave twice.
  if (_world) _world->Leave(*this);
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  _velocity = velocity;
  if (_proxy) _world->SetBodyVelocity(*this, velocity);
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  _angularVelocity = degreesPerSecond;
  if (_proxy) _world->SetBodyAngularVelocity(*this, degreesPerSecond);
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (!_proxy) return;
  // Adds rather than replaces: two calls with x of 3 and 4 add 7.
  _force += force;
  _world->ForceAdded();
}

void Rigidbody2D::AddTorque(float torque) {
  if (!_proxy) return;
  _torque += torque;
  _world->ForceAdded();
}

Vec2 Rigidbody2D::Position() const { return Owner().Position().XY(); }

float Rigidbody2D::Rotation() const { return Owner().Rotation().AngleZ(); }

void Rigidbody2D::OnEnable() {
  _world = Physics2D::Find();
  if (!_world) {
    Log::Error("PHYSICS2D: [" + LogName() + "] the host has no 2D physics; the body stays out of it");
    return;
  }
  _world->Join(*this);
}

void Rigidbody2D::OnDisable() {
  if (_world) _world->Leave(*this);
  _world = nullptr;
}
