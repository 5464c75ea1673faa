#include "platform/physics2d/Collider2D.h"

#include "platform/core/Log.h"
#include "platform/physics2d/Physics2D.h"

Collider2D::~Collider2D() {
  if (_world) _world->Leave(*this);
}

bool Collider2D::HasShape(const Shape2D& shape, Shape2D& scratch) const {
  GetShape(scratch);
  return scratch == shape;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return _world ? _world->AttachedBody(*this) : nullptr; }

void Collider2D::OnEnable() {
  _world = Physics2D::Find();
  if (!_world) {
    Log::Error("PHYSICS2D: [" + LogName() + "] the host has no 2D physics; the collider stays out of it");
    return;
  }
  _world->Join(*this);
}

void Collider2D::OnDisable() {
  if (_world) _world->Leave(*this);
  // Cleared only after leaving, so the destructor does not call into the world again.
  _world = nullptr;
}
