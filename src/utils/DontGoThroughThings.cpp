#include "utils/DontGoThroughThings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void DontGoThroughThings::OnStart() {
  _myBody = GetComponent<Rigidbody3D>();
  _myCollider = GetComponent<Collider3D>();
  _world = Physics3D::Find();
  if (!_myBody || !_myCollider || !_world) {
    Log::Error("GUARD: [" + LogName() + "] needs a Rigidbody3D, a 3D collider and the host's 3D physics; it does nothing");
    return;
  }
  _previousPosition = _myBody->Position();
  // Taken once: later changes of the collider's size or scale are not followed.
  const Vec3 e = _myCollider->Bounds().Extents;
  _minimumExtent = std::min(std::min(e.x, e.y), e.z);
  _partialExtent = _minimumExtent * (1.0f - SkinWidth);
  _sqrMinimumExtent = _minimumExtent * _minimumExtent;
  _ready = true;
  Subscribe();
}

void DontGoThroughThings::OnEnable() {
  if (_ready) Subscribe();
}

void DontGoThroughThings::OnDisable() {
  if (_stepToken) _world->AfterStep.Unsubscribe(_stepToken);
  _stepToken = {};
}

void DontGoThroughThings::Subscribe() {
  if (_stepToken) return;
  _stepToken = _world->AfterStep.Subscribe([this](float) {
    try {
      AfterStep();
    } catch (...) {
      Host::ReportError(this, "the physics step", std::current_exception());
    }
  });
}

void DontGoThroughThings::AfterStep() {
  Rigidbody3D* body = _myBody.Get();
  if (!body) return;  // the body was removed; nothing left to guard
  const Vec3 movement = body->Position() - _previousPosition;
  const float sqrMovement = movement.SqrMagnitude();
  // Squared lengths, so the root is only taken when a ray is cast.
  if (sqrMovement > _sqrMinimumExtent) {
    const float distance = std::sqrt(sqrMovement);
    RaycastHit3D hit;
    // Its own colliders lie at the end of the ray; they are never what it went through.
    if (_world->Raycast(_previousPosition, movement, distance, hit, static_cast<uint32_t>(LayerMask), &Owner())) {
      if (!hit.Collider) return;
      if (hit.IsTrigger) {
        hit.Collider->Owner().SendMessage(TriggerEnterMessage, static_cast<Object*>(_myCollider.Get()), true);
        body = _myBody.Get();  // the receiver may have removed it
        if (!body) return;
      } else {
        body->SetPosition(hit.Point - (movement / distance) * _partialExtent);
      }
    }
  }
  _previousPosition = body->Position();
}
