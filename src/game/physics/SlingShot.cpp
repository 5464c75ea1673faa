#include "game/physics/SlingShot.h"

#include <algorithm>
#include <cmath>

#include "game/meme/MlgManager.h"
#include "game/physics/Bird.h"
#include "game/physics/PadAim.h"
#include "game/state/PlayState.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/tween/Tween.h"

namespace {
// Grows the line when the index is past its end, so the band ends can be set in any order. It
// never shortens a line, and an unset line is ignored.
void SetPoint(const Ref<LineRenderer>& line, int index, Vec3 p) {
  if (LineRenderer* l = line.Get()) {
    if (l->PositionCount() <= index) l->SetPositionCount(index + 1);
    l->SetPosition(index, p);
  }
}

void SetLineEnabled(const Ref<LineRenderer>& line, bool enabled) {
  if (LineRenderer* l = line.Get()) l->SetEnabled(enabled);
}

void SetRadius(SceneObject& bird, float radius) {
  if (auto* collider = bird.GetComponent<CircleCollider2D>()) collider->Radius = radius;
}
}  // namespace

void SlingShot::OnCreate() { _instance = Ref<SlingShot>(this); }

void SlingShot::OnStart() {
  for (const Ref<LineRenderer>* line : {&SlingshotLineRenderer1, &SlingshotLineRenderer2, &TrajectoryLineRenderer})
    if (LineRenderer* l = line->Get()) l->SortingLayerName = "Foreground";
  SlingshotState = ::SlingshotState::Idle;
  const SceneObject* left = LeftSlingshotOrigin.Get();
  const SceneObject* right = RightSlingshotOrigin.Get();
  if (!left || !right) {
    Log::Error("SLINGSHOT: [" + LogName() + "] a band origin is not set; the bands start at the slingshot");
  }
  const Vec3 l = left ? left->Position() : Owner().Position();
  const Vec3 r = right ? right->Position() : Owner().Position();
  SetPoint(SlingshotLineRenderer1, 0, l);
  SetPoint(SlingshotLineRenderer2, 0, r);
  // The middle lies halfway between the origins in x and y: -1 and 3 give 1. It is taken once, so
  // origins that move later do not shift it.
  _slingshotMiddleVector = {(l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, 0};
}

Vec3 SlingShot::WaitPosition() const {
  const SceneObject* wait = BirdWaitPosition.Get();
  return wait ? wait->Position() : Owner().Position();
}

void SlingShot::OnUpdate() {
  if (PlayState::Paused()) return;
  // Enabled without a bird is the game's slip; there is nothing to hold or throw.
  if (!BirdToThrow.Get()) return;
  switch (SlingshotState) {
    case ::SlingshotState::Idle: {
      InitializeBird();
      DisplaySlingshotLineRenderers();
      if (PadGrab()) break;
      if (!Input::PointerPressed() || !Grabs(Input::PointerPosition())) break;
      SlingshotState = ::SlingshotState::UserPulling;
      {
        // The bird comes under the finger as far as its own body reaches (less than a throw's
        // pull, so a release at rest slides it back); from a press further off it keeps the
        // rest of the distance. Converted as Pull converts, so that the two agree.
        const Vec3 d = BirdToThrow->Position() - Input::ScreenToWorld(Input::PointerPosition());
        const auto* body = BirdToThrow->GetComponent<CircleCollider2D>();
        const float r = body ? static_cast<float>(body->Radius) : 0.0f, reach = Vec3{d.x, d.y, 0}.Magnitude();
        _grabOffset = reach > r ? Vec3{d.x, d.y, 0} * ((reach - r) / reach) : Vec3{};
      }
      break;
    }
    case ::SlingshotState::UserPulling:
      DisplaySlingshotLineRenderers();
      if (_padAiming) PadPull();
      else if (Input::PointerHeld()) Pull();
      else Release();
      break;
    case ::SlingshotState::BirdFlying:
      break;
  }
}

bool SlingShot::Grabs(Vec2 screen) const {
  const SceneObject& bird = *BirdToThrow;
  // The picture the player pressed on is the last frame's; the camera may have moved since,
  // earlier in this frame. Before the slingshot saw a frame drawn, the camera as it is.
  const Camera* camera = Camera::Main();
  const bool drawn = _drawnFrame != UINT64_MAX && _drawnFrame + 1 == Time::Now().FrameCount();
  if (!drawn && !camera) return false;
  const CameraView view = drawn ? _drawnView : camera->View();
  const float pixelsPerUnit = view.HalfHeight > 0 ? view.Pixels.y / (2 * view.HalfHeight) : 0;
  const auto* body = bird.GetComponent<CircleCollider2D>();
  const float drawnRadius = body ? static_cast<float>(body->Radius) * pixelsPerUnit : 0;
  const float reach = std::max(GrabRadius * view.Pixels.y / 720.0f, drawnRadius);
  return Vec2::Distance(view.WorldToScreenPoint(bird.Position()).XY(), screen) <= reach;
}

void SlingShot::Pull() {
  const Vec3 world = Input::ScreenToWorld(Input::PointerPosition()) + _grabOffset;
  const Vec3 p{world.x, world.y, 0};
  const Vec3 m = _slingshotMiddleVector;
  const float reach = (p - m).Magnitude();
  Vec3 held = p;
  if (!(reach <= MaxPull)) {
    if (std::isfinite(reach)) {
      held = m + (p - m) * (MaxPull / reach);
    } else if (std::isfinite(p.x) && std::isfinite(p.y)) {
      // So far off that the distance overflows a float: the direction, taken in doubles.
      const double dx = static_cast<double>(p.x) - m.x, dy = static_cast<double>(p.y) - m.y, d = std::hypot(dx, dy);
      held = m + Vec3{static_cast<float>(dx / d * MaxPull), static_cast<float>(dy / d * MaxPull), 0};
    } else {
      return;  // a pointer at no place (a driver's NaN) pulls nowhere: the bird stays as it was
    }
  }
  BirdToThrow->SetPosition(held);
  DisplayTrajectoryLineRenderer2((m - BirdToThrow->Position()).Magnitude());
}

void SlingShot::Release() {
  SceneObject& bird = *BirdToThrow;
  if (const Bird* b = bird.GetComponent<Bird>()) SetRadius(bird, b->BirdColliderRadiusNormal());
  SetLineEnabled(TrajectoryLineRenderer, false);
  TimeSinceThrown = Time::SinceStart();
  const float d = (_slingshotMiddleVector - bird.Position()).Magnitude();
  if (d > MinThrowPull) {
    SetSlingshotLineRenderersActive(false);
    SlingshotState = ::SlingshotState::BirdFlying;
    // BirdThrown tells the camera where to come back to after the flight.
    ThrowBird(d);
  } else {
    // Asked again every frame until it arrives, each time for the distance left.
    Tween::MoveTo(&bird, WaitPosition(), d / ReturnSpeed, {}, &Owner(), "OnBirdMoved");
  }
}

void SlingShot::InitializeBird() {
  SceneObject* bird = BirdToThrow.Get();
  if (!bird) return;
  bird->SetPosition(WaitPosition());
  SlingshotState = ::SlingshotState::Idle;
  _padAiming = false;
  SetSlingshotLineRenderersActive(true);
  if (const Bird* b = bird->GetComponent<Bird>()) SetRadius(*bird, b->BirdColliderRadiusBig);
}

void SlingShot::DisplaySlingshotLineRenderers() {
  const SceneObject* bird = BirdToThrow.Get();
  if (!bird) return;
  SetPoint(SlingshotLineRenderer1, 1, bird->Position());
  SetPoint(SlingshotLineRenderer2, 1, bird->Position());
}

void SlingShot::SetSlingshotLineRenderersActive(bool active) {
  SetLineEnabled(SlingshotLineRenderer1, active);
  SetLineEnabled(SlingshotLineRenderer2, active);
}

void SlingShot::SetTrajectoryLineRenderesActive(bool active) { SetLineEnabled(TrajectoryLineRenderer, active); }

// The offset to the middle gives the direction and one factor of the pull, `distance` the other.
// At ThrowSpeed 10 a pull of 1.5 launches at 10 * 1.5 * 1.5 = 22.5 units per second. The event
// comes last, once the velocity is set.
void SlingShot::ThrowBird(float distance) {
  SceneObject& bird = *BirdToThrow;
  const Vec3 b = bird.Position();
  const Vec3 m = _slingshotMiddleVector;
  if (Bird* component = bird.GetComponent<Bird>()) component->OnThrow();
  if (Rigidbody2D* body = bird.GetComponent<Rigidbody2D>())
    body->SetVelocity({(m.x - b.x) * ThrowSpeed * distance, (m.y - b.y) * ThrowSpeed * distance});
  if (MlgManager* effects = MlgManager::Instance()) effects->ShootEffect();
  BirdThrown.Raise(*this);
}

void SlingShot::DisplayTrajectoryLineRenderer2(float distance) {
  LineRenderer* line = TrajectoryLineRenderer.Get();
  if (!line) return;
  // A pull this short slides back on release: there is no flight to show.
  if (distance <= MinThrowPull) {
    line->SetPositionCount(0);
    line->SetEnabled(false);
    return;
  }
  line->SetEnabled(true);
  const Vec2 p0 = BirdToThrow->Position().XY();
  const Vec2 m = _slingshotMiddleVector.XY();
  const Vec2 v = (m - p0) * ThrowSpeed * distance;
  line->SetPositionCount(TrajectoryPoints);
  line->SetPosition(0, {p0.x, p0.y, 0});
  Physics2D* physics = Physics2D::Find();
  const Collider2D* own = BirdToThrow->GetComponent<CircleCollider2D>();
  Vec2 previous = p0;
  for (int k = 1; k < TrajectoryPoints; ++k) {
    const float t = Time::FixedDeltaTime() * static_cast<float>(k) * TrajectoryStepsPerPoint;
    const Vec2 g = physics ? physics->Gravity() : Vec2{};
    const Vec2 p = p0 + v * t + g * (0.5f * t * t);
    // The arc ends where it first meets the ground or a body: what lies beyond is not
    // where the bird will go.
    if (physics) {
      const int probes = std::max(1, static_cast<int>(Vec2::Distance(previous, p) / TrajectoryProbeSpacing));
      for (int i = 1; i <= probes; ++i) {
        const Vec2 q = previous + (p - previous) * (static_cast<float>(i) / static_cast<float>(probes));
        const Collider2D* hit = physics->OverlapPoint(q);
        if (hit && hit != own) {
          line->SetPosition(k, {q.x, q.y, 0});
          line->SetPositionCount(k + 1);
          return;
        }
      }
    }
    line->SetPosition(k, {p.x, p.y, 0});
    previous = p;
  }
}

// The tween finds this by the name registered in Describe, so a rename must change both and the
// string in Release.
void SlingShot::OnBirdMoved() { InitializeBird(); }

bool SlingShot::PadGrab() {
  if (!PadAim::ActionPressed() && !PadAim::Aiming()) return false;
  _padAim.Reset((BirdToThrow->Position() - _slingshotMiddleVector).XY());
  _padAiming = true;
  SlingshotState = ::SlingshotState::UserPulling;
  return true;
}

void SlingShot::PadPull() {
  if (PadAim::ActionReleased()) {
    _padAiming = false;
    Release();
    return;
  }
  _padAim.Move(PadAim::StickInput(), PadAim::KeysInput(), Time::DeltaTime(), MaxPull);
  // Nothing held and the pull back at rest: the player let go without throwing.
  if (!PadAim::ActionHeld() && !PadAim::Aiming() && _padAim.Offset() == Vec2{}) {
    SetLineEnabled(TrajectoryLineRenderer, false);
    InitializeBird();
    return;
  }
  BirdToThrow->SetPosition(_slingshotMiddleVector + Vec3(_padAim.Offset()));
  DisplayTrajectoryLineRenderer2(_padAim.Offset().Magnitude());
}

void SlingShot::OnLateUpdate() {
  // The last step before the picture: nothing moves the camera between here and the drawing.
  if (const Camera* camera = Camera::Main()) {
    _drawnView = camera->View();
    _drawnFrame = Time::Now().FrameCount();
  }
  if (SlingshotState == _tracedState) return;
  _tracedState = SlingshotState;
  Trace::Event("state", {{"machine", "slingshot"}, {"state", EnumNames<::SlingshotState>::Names[static_cast<int>(SlingshotState)]}});
}
