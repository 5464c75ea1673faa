#include "platform/physics2d/Joint2D.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"

Joint2D::~Joint2D() {
  if (_world) _world->Leave(*this);
}

bool Joint2D::Formed() const {
  Vec2 a, b;
  return _world && _world->JointAnchors(*this, a, b);
}

Vec2 Joint2D::WorldAnchor() const {
  Vec2 a, b;
  if (_world && _world->JointAnchors(*this, a, b)) return a;
  return Owner().TransformPoint({Anchor.x, Anchor.y, 0}).XY();
}

Vec2 Joint2D::ConnectedWorldAnchor() const {
  Vec2 a, b;
  if (_world && _world->JointAnchors(*this, a, b)) return b;
  const Rigidbody2D* other = ConnectedBody.Get();
  return other ? other->Owner().TransformPoint({ConnectedAnchor.x, ConnectedAnchor.y, 0}).XY() : ConnectedAnchor;
}

void Joint2D::OnEnable() {
  _broken = false;
  _world = Physics2D::Find();
  if (!_world) {
    Log::Error("PHYSICS2D: [" + LogName() + "] the host has no 2D physics; the joint holds nothing");
    return;
  }
  _world->Join(*this);
}

void Joint2D::OnDisable() {
  if (_world) _world->Leave(*this);
  _world = nullptr;
}
