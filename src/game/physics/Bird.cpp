#include "game/physics/Bird.h"

#include "platform/audio/AudioSource.h"

#include "game/physics/BirdManager.h"
#include "game/physics/Explosion.h"
#include "game/physics/PadAim.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "utils/AudioUtility.h"

void Bird::OnCreate() {
  _position = Owner().Position();
  _rotation = Owner().Rotation();
  _trailRenderer = GetComponent<TrailRenderer>();
  _rigidbody = GetComponent<Rigidbody2D>();
  _collider = GetComponent<CircleCollider2D>();
  if (CircleCollider2D* collider = _collider.Get()) _birdColliderRadiusNormal = collider->Radius;
  else Log::Error("BIRD: [" + LogName() + "] has no CircleCollider2D; the slingshot cannot grab it");
}

void Bird::OnEnable() {
  // Cleared for cluster copies too, so it must stay above their early return; otherwise a reused
  // copy would never start its removal.
  _didDeactivate = false;
  if (Rigidbody2D* body = _rigidbody.Get()) body->IsKinematic = true;
  // A cluster copy keeps the position the pool gave it.
  if (Type == BirdType::ClusterReplica) return;
  Owner().SetPosition(_position);
  Owner().SetRotation(_rotation);
  _didActivateSpecial = false;
  SetTrailEnabled(false);
  State = BirdState::BeforeThrown;
  if (CircleCollider2D* collider = _collider.Get()) collider->Radius = _birdColliderRadiusNormal;
}

void Bird::OnDisable() {
  // A reused bird must not show the trail of its last flight.
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->Clear();
}

void Bird::OnStart() {
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->SortingLayerName = "Foreground";
  if (Type == BirdType::ClusterReplica) return;
  SetTrailEnabled(false);
  if (Rigidbody2D* body = _rigidbody.Get()) body->IsKinematic = true;
}

void Bird::OnUpdate() {
  if (State == BirdState::Thrown && AtRest() && !_didDeactivate) StartRoutine(DestroyAfter(ThrownRestTime));
  if (State == BirdState::Replica && AtRest() && !_didDeactivate) StartRoutine(DestroyAfter(ReplicaRestTime));
  if (State != BirdState::Thrown || _didActivateSpecial || !(Input::PointerPressed() || PadAim::ActionPressed())) return;
  if (Type == BirdType::SpeedUp) {
    _didActivateSpecial = true;
    if (Rigidbody2D* body = _rigidbody.Get(); body && BirdManager::Instance())
      body->SetVelocity(body->Velocity() * BirdManager::Instance()->SpeedMultiplier);
  } else if (Type == BirdType::Cluster) {
    _didActivateSpecial = true;
    if (BirdManager* manager = BirdManager::Instance()) manager->SpawnCluster(&Owner());
    else Log::Error("BIRD: [" + LogName() + "] there is no BirdManager to split the cluster bird");
  }
}

bool Bird::AtRest() const {
  const Rigidbody2D* body = _rigidbody.Get();
  // Both sides are squared: a speed of 0.2 gives 0.04 and is rest, 0.3 gives 0.09 and is not.
  // Without a body the answer is false.
  return body && body->Velocity().SqrMagnitude() <= MinVelocity;
}

void Bird::SetTrailEnabled(bool enabled) {
  if (TrailRenderer* trail = _trailRenderer.Get()) trail->SetEnabled(enabled);
}

Routine Bird::DestroyAfter(float seconds) {
  _didDeactivate = true;
  // The blast is asked for as the wait begins, not when the bird leaves.
  if (Type == BirdType::Bomb) {
    if (Explosion* explosion = Explosion::Instance())
      explosion->MakeExplosion(Owner().Position().XY(), explosion->Power, explosion->Radius);
    else
      Log::Error("BIRD: [" + LogName() + "] there is no Explosion in the scene; the bomb comes to rest without a blast");
  }
  co_await WaitForSeconds{seconds};
  Owner().SetActive(false);
}

void Bird::OnThrow() {
  // The bird's own cry, from the sound source its template gives it, at the player's effects
  // volume as every other sound effect.
  if (AudioSource* voice = GetComponent<AudioSource>()) {
    voice->SetVolume(AudioUtility::EffectsLevel());
    voice->Play();
  }
  SetTrailEnabled(true);
  if (Rigidbody2D* body = _rigidbody.Get()) {
    body->IsKinematic = false;
    body->AddTorque(Torque);
  }
  State = BirdState::Thrown;
}

void Bird::OnReplica() {
  if (Rigidbody2D* body = _rigidbody.Get()) body->AddTorque(Torque);
  State = BirdState::Replica;
}
