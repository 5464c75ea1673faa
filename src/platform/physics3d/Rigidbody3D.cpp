#include "platform/physics3d/Rigidbody3D.h"

#include "platform/core/SceneObject.h"
#include "platform/physics3d/Physics3D.h"

// A second body on one object has _world set but no proxy, so _proxy decides.
Vec3 Rigidbody3D::Position() const { return _proxy ? _world->BodyPosition(*this) : Owner().Position(); }

void Rigidbody3D::SetPosition(Vec3 position) {
  if (_proxy) _world->SetBodyPosition(*this, position);
  else Owner().SetPosition(position);
}

Vec3 Rigidbody3D::Velocity() const { return _proxy ? _world->BodyVelocity(*this) : _velocity; }

void Rigidbody3D::SetVelocity(Vec3 velocity) {
  if (_proxy) _world->SetBodyVelocity(*this, velocity);
  else _velocity = velocity;
}

void Rigidbody3D::OnEnable() {
  if ((_world = Physics3D::FindFor(*this))) _world->Join(*this);
}

void Rigidbody3D::OnDisable() {
  // Leave saves the simulated velocity into _velocity for the next join.
  if (_world) _world->Leave(*this);
  _world = nullptr;
}
