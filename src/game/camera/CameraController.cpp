#include "game/camera/CameraController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/physics/BirdManager.h"
#include "game/physics/SlingShot.h"
#include "game/state/PlayState.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/render/Camera.h"

namespace {
constexpr float Infinity = std::numeric_limits<float>::infinity();

// A marker's x, or the open side when the marker is unset.
float BoundX(const Ref<SceneObject>& marker, float open) {
  const SceneObject* m = marker.Get();
  return m ? m->Position().x : open;
}
}  // namespace

void CameraController::OnCreate() {
  _instance = Ref<CameraController>(this);
  // Until the first throw, the camera comes back to where the level put it.
  StartingPosition = Owner().Position();
}

void CameraController::OnStart() {
  if (!ViewCamera())
    Log::Error("CAMERA: [" + LogName() + "] no Camera on this object: the view is neither moved nor zoomed");
  if (MinZoom > MaxZoom)
    Log::Error("CAMERA: [" + LogName() + "] MinZoom " + std::to_string(MinZoom) + " exceeds MaxZoom " +
               std::to_string(MaxZoom) + ": zooming keeps to MaxZoom");
  if (!TopLeftBounds || !BottomRightBounds)
    Log::Info("CAMERA: [" + LogName() + "] a bound marker is unset: the view is not held on that side");
  // The birds are a layer below: they raise a throw and a split, and the camera listens.
  const Ref<CameraController> self(this);
  if (SlingShot* slingshot = SlingShot::Instance())
    slingshot->BirdThrown.Subscribe([self](SlingShot&) {
      if (CameraController* camera = self.Get()) camera->SetPosition();
    });
  if (BirdManager* birds = BirdManager::Instance())
    birds->ReplicaSpawned.Subscribe([self](SceneObject& copy) {
      if (CameraController* camera = self.Get()) camera->BirdToFollow = &copy;
    });
}

void CameraController::SetPosition() { StartingPosition = Owner().Position(); }

namespace {
// The rightmost x of the active objects with a 2D collider under `o`.
void RightmostPiece(const SceneObject& o, float& right) {
  if (!o.ActiveSelf()) return;
  if (o.GetComponent<Collider2D>()) right = std::max(right, o.Position().x);
  for (size_t i = 0; i < o.ChildCount(); ++i) RightmostPiece(*o.Child(i), right);
}
}  // namespace

void CameraController::FitToLevel(const SceneObject& level) {
  SceneObject* marker = BottomRightBounds.Get();
  if (!marker) return;
  float right = -Infinity;
  RightmostPiece(level, right);
  if (right == -Infinity) return;  // an empty level keeps the scene's bound
  // The scene's own bound is the nearest the right bound comes: a level only widens it.
  if (!_sceneRightKnown) _sceneRight = marker->Position().x, _sceneRightKnown = true;
  right = std::max(right + LevelMargin, _sceneRight);
  // Never narrower than the view: a view wider than its bounds has no place to rest.
  if (const Camera* camera = ViewCamera(); camera && TopLeftBounds.Get())
    right = std::max(right, BoundX(TopLeftBounds, 0) + 2 * camera->OrthographicSize * camera->Aspect());
  const Vec3 p = marker->Position();
  marker->SetPosition({right, p.y, p.z});
}

Camera* CameraController::ViewCamera() const { return Owner().GetComponent<Camera>(); }

void CameraController::OnUpdate() {
  // Before the tweens of this frame: while the game tweens the camera back, the tween has the
  // last word and the player sees the camera return.
  Follow();
  if (InputAllowed()) {
    HandleTouch();
    WheelZoom();
  }
  ConstraintCamera();
}

void CameraController::Follow() {
  if (!IsFollowing) return;
  const SceneObject* bird = BirdToFollow.Get();
  if (!bird) {
    IsFollowing = false;
    return;
  }
  // A deactivated bird is still followed at its last position.
  const float b = std::clamp(bird->Position().x, BoundX(TopLeftBounds, -Infinity), BoundX(BottomRightBounds, Infinity));
  SceneObject& self = Owner();
  self.SetPosition({std::max(self.Position().x, b), StartingPosition.y, StartingPosition.z});
}

bool CameraController::InputAllowed() {
  const SlingShot* slingshot = SlingShot::Instance();
  if (!slingshot || slingshot->SlingshotState != SlingshotState::Idle) return false;
  return PlayState::Current() == GameState::Playing && !PlayState::Paused();
}

void CameraController::HandleTouch() {
  // Touches over buttons and panels count like any other: the view moves under them too.
  const int count = Input::TouchCount();
  if (count == 2) TouchZoom();
  else if (count == 1) TouchPan();
}

void CameraController::TouchPan() {
  const Camera* camera = ViewCamera();
  if (!camera) return;
  const Touch touch = Input::GetTouch(0);
  const Vec3 screen{touch.Position.x, touch.Position.y, 0};
  const uint64_t frame = Time::Now().FrameCount();
  // Only a point taken in the frame before is a base for the move: after a pinch, extra
  // fingers or frames without input, the finger now first may be another one or have
  // travelled, and panning from an old point would jerk the view.
  const bool fresh = _previousWorldFrame + 1 == frame;
  const bool held = Time::SinceStart() - _timeDragEnded < PanDelayAfterPinch;
  if (touch.Phase == TouchPhase::Moved && fresh && !held) Pan(screen);
  _previousWorldPos = camera->ScreenToWorldPoint(screen);
  _previousWorldFrame = frame;
}

void CameraController::Pan(Vec3 position) {
  const Camera* camera = ViewCamera();
  if (!camera) return;
  // The world point under the finger stays under it; vertical movement is ignored.
  const Vec3 w = camera->ScreenToWorldPoint(position);
  SceneObject& self = Owner();
  self.SetPosition(self.Position() - Vec3{w.x - _previousWorldPos.x, 0, 0});
}

void CameraController::TouchZoom() {
  const Touch t0 = Input::GetTouch(0);
  const Touch t1 = Input::GetTouch(1);
  if (t0.Phase == TouchPhase::Ended || t1.Phase == TouchPhase::Ended) _timeDragEnded = Time::SinceStart();
  const float before = Vec2::Distance(t0.Position - t0.DeltaPosition, t1.Position - t1.DeltaPosition);
  const float now = Vec2::Distance(t0.Position, t1.Position);
  // Fingers coming closer zoom out.
  Zoom((before - now) * PinchZoomSpeed);
}

void CameraController::WheelZoom() {
  const float steps = Input::WheelDelta();
  if (steps != 0) Zoom(-steps * WheelZoomSpeed);
}

void CameraController::Zoom(float delta) {
  Camera* camera = ViewCamera();
  if (!camera) return;
  if (delta > 0 && ViewWiderThanBounds()) return;
  camera->OrthographicSize += delta;
  LimitSize();
}

void CameraController::LimitSize() {
  Camera* camera = ViewCamera();
  if (!camera) return;
  // MaxZoom is applied last, so it wins over a larger MinZoom.
  camera->OrthographicSize = std::min(std::max(camera->OrthographicSize, MinZoom), MaxZoom);
}

float CameraController::GetConstraint() const {
  const float cx = Owner().Position().x;
  const Camera* camera = ViewCamera();
  if (!camera) return cx;
  const float h = camera->OrthographicSize * camera->Aspect();
  const float left = BoundX(TopLeftBounds, -Infinity);
  const float right = BoundX(BottomRightBounds, Infinity);
  // The left bound is tested first: a view wider than the level keeps to it unless the
  // camera is right of it.
  if (cx < left + h) return left + h;
  if (cx > right - h) return right - h;
  return cx;
}

bool CameraController::ViewWiderThanBounds() const {
  const Camera* camera = ViewCamera();
  if (!camera) return false;
  const float width = BoundX(BottomRightBounds, Infinity) - BoundX(TopLeftBounds, -Infinity);
  return 2 * camera->OrthographicSize * camera->Aspect() >= width;
}

void CameraController::ConstraintCamera() {
  if (!ViewCamera()) return;
  SceneObject& self = Owner();
  const Vec3 p = self.Position();
  self.SetPosition({GetConstraint(), p.y, p.z});
  ScaleSprites();
}

void CameraController::ScaleSprites() {
  SceneObject* animations = Animations.Get();
  const Camera* camera = ViewCamera();
  if (!animations || !camera) return;
  const float size = camera->OrthographicSize;
  animations->SetLocalScale({size * camera->Aspect() / AnimationsHalfWidth, size / AnimationsHalfHeight, 0});
}
