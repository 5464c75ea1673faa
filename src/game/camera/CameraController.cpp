#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>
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
  _scenePosition = StartingPosition;
  if (const Camera* camera = ViewCamera()) _sceneSize = camera->OrthographicSize;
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
// How far a collider reaches from its object's position, whichever way the object is turned.
float Reach(const Collider2D& collider) {
  static Shape2D shape;  // reused: its outline's points keep their room
  collider.GetShape(shape);
  float r = 0;
  switch (shape.ShapeKind) {
    case Shape2D::Kind::Circle: r = shape.Radius; break;
    case Shape2D::Kind::Box: r = shape.Size.Magnitude() / 2; break;
    default:
      for (const Vec2 p : shape.Points) r = std::max(r, p.Magnitude());
  }
  const Vec3 scale = collider.Owner().LossyScale();
  return shape.Offset.Magnitude() + r * std::max(std::abs(scale.x), std::abs(scale.y));
}

// What the view must show of a level: its pieces' rightmost x (where they stand) and how far
// right and up they reach.
struct Extent {
  float rightmost = -Infinity, left = Infinity, right = -Infinity, top = -Infinity;
};

// The active objects with a 2D collider under `o`.
void Measure(const SceneObject& o, Extent& e) {
  if (!o.ActiveSelf()) return;
  if (const Collider2D* collider = o.GetComponent<Collider2D>()) {
    const Vec3 p = o.Position();
    const float r = Reach(*collider);
    e.rightmost = std::max(e.rightmost, p.x);
    e.left = std::min(e.left, p.x - r);
    e.right = std::max(e.right, p.x + r);
    e.top = std::max(e.top, p.y + r);
  }
  for (size_t i = 0; i < o.ChildCount(); ++i) Measure(*o.Child(i), e);
}
}  // namespace

void CameraController::FitToLevel(SceneObject& level) {
  _level = Ref<SceneObject>(&level);
  EndLook();  // a look at the level before ends where it would have: in that level's view
  _structureSize = 0;
  Extent e;
  Measure(level, e);
  if (e.rightmost == -Infinity) return;  // an empty level keeps the scene's view and bound
  OpeningView(e.right, e.top);
  SceneObject* marker = BottomRightBounds.Get();
  if (!marker) return;
  // The scene's own bound is the nearest the right bound comes: a level only widens it.
  if (!_sceneRightKnown) _sceneRight = marker->Position().x, _sceneRightKnown = true;
  float right = std::max(e.rightmost + LevelMargin, _sceneRight);
  // Never narrower than the view: a view wider than its bounds has no place to rest.
  if (const Camera* camera = ViewCamera(); camera && TopLeftBounds.Get())
    right = std::max(right, BoundX(TopLeftBounds, 0) + 2 * camera->OrthographicSize * camera->Aspect());
  const Vec3 p = marker->Position();
  marker->SetPosition({right, p.y, p.z});
  // Within the bounds just set: the look glides between two views inside them.
  StructureView(e.left, e.right, e.top);
}

void CameraController::StructureView(float left, float right, float top) {
  const Camera* camera = ViewCamera();
  if (!camera) return;
  const float a = camera->Aspect();
  const float rest = camera->OrthographicSize;
  // The ground line: a resting view held under the top marker may reach below it.
  const SceneObject* ground = BottomRightBounds.Get();
  const float bottom = ground ? ground->Position().y : Owner().Position().y - rest;
  float size = std::max({MinZoom, (top + ViewMargin - bottom) / 2, (right - left + 2 * ViewMargin) / (2 * a)});
  size = std::min(size, rest);
  const float x = Constrain((left + right) / 2, size * a, BoundX(TopLeftBounds, -Infinity), BoundX(BottomRightBounds, Infinity));
  _structurePosition = {x, ViewY(size, bottom), Owner().Position().z};
  _structureSize = size;
}

void CameraController::LookAtLevel() {
  Camera* camera = ViewCamera();
  if (!camera || _structureSize <= 0) return;
  _restPosition = Owner().Position();
  _restSize = camera->OrthographicSize;
  _lookElapsed = 0;
  _looking = true;
  // The first picture of the level is already the close one.
  camera->OrthographicSize = _structureSize;
  Owner().SetPosition(_structurePosition);
  ScaleSprites();
}

bool CameraController::StepLook() {
  Camera* camera = ViewCamera();
  const SceneObject* level = _level.Get();
  // Whatever brought the first bird ends the look, as does leaving the level; the wheel's
  // zoom starts from where the player will play.
  if (!camera || !level || !level->ActiveInHierarchy() || PlayState::Current() != GameState::Start ||
      Input::WheelDelta() != 0) {
    EndLook();
    return false;
  }
  if (!PlayState::Paused()) _lookElapsed += Time::DeltaTime();
  // Frame times summed fall short of the whole by their rounding: a thousandth of a second.
  if (_lookElapsed >= LookHold + LookGlide - 1e-3f) {
    EndLook();
    return false;
  }
  const float t = std::clamp((_lookElapsed - LookHold) / LookGlide, 0.0f, 1.0f);
  const float eased = t * t * (3 - 2 * t);  // starts and lands gently
  camera->OrthographicSize = _structureSize + (_restSize - _structureSize) * eased;
  Owner().SetPosition(_structurePosition + (_restPosition - _structurePosition) * eased);
  ScaleSprites();
  return true;
}

void CameraController::EndLook() {
  if (!_looking) return;
  _looking = false;
  // Exactly the resting view, not the glide's last step: what is played from here on plays
  // as it did before there was a look.
  if (Camera* camera = ViewCamera()) camera->OrthographicSize = _restSize;
  Owner().SetPosition(_restPosition);
  ScaleSprites();
}

void CameraController::OpeningView(float reachRight, float reachTop) {
  Camera* camera = ViewCamera();
  if (!camera || _sceneSize <= 0) return;
  if (!_sceneRightKnown)
    if (const SceneObject* marker = BottomRightBounds.Get()) _sceneRight = marker->Position().x, _sceneRightKnown = true;
  const float a = camera->Aspect();
  const float leftBound = BoundX(TopLeftBounds, -Infinity);
  // The scene's view as the bounds the scene set hold it.
  const float h0 = _sceneSize * a;
  const float x0 = Constrain(_scenePosition.x, h0, leftBound, _sceneRightKnown ? _sceneRight : Infinity);
  const float bottom = _scenePosition.y - _sceneSize;
  float left = x0 - h0;
  if (const SlingShot* slingshot = SlingShot::Instance())
    left = std::min(left, slingshot->SlingshotMiddle().x - slingshot->MaxPull - ViewMargin);
  left = std::max(left, leftBound);
  Vec3 position{x0, _scenePosition.y, _scenePosition.z};
  float size = _sceneSize;
  // A level the scene's view shows whole opens in it, as it always did: what was recorded on
  // it (pointer positions are screen points) plays the same. Any other gets the margins.
  if (left < x0 - h0 || reachRight > x0 + h0 || reachTop > _scenePosition.y + _sceneSize) {
    const float right = reachRight + ViewMargin, top = reachTop + ViewMargin;
    size = std::max({_sceneSize, (top - bottom) / 2, (right - left) / (2 * a)});
    size = std::min(size, std::max(_sceneSize, LargestSize()));
    position = {left + size * a, ViewY(size, bottom), _scenePosition.z};
  }
  camera->OrthographicSize = size;
  Owner().SetPosition(position);
  StartingPosition = position;
}

Camera* CameraController::ViewCamera() const { return Owner().GetComponent<Camera>(); }

void CameraController::OnUpdate() {
  // Before the tweens of this frame: while the game tweens the camera back, the tween has the
  // last word and the player sees the camera return.
  if (_looking && StepLook()) return;
  Follow();
  if (InputAllowed()) HandleTouch();
  if (WheelAllowed()) WheelZoom();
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

bool CameraController::WheelAllowed() const {
  if (InputAllowed()) return true;
  // A level left for its map is put away: the wheel over a map or the editor is not for us.
  const SceneObject* level = _level.Get();
  if (!level || !level->ActiveInHierarchy() || PlayState::Paused()) return false;
  const GameState state = PlayState::Current();
  if (state == GameState::Won || state == GameState::Lost) return false;
  const SlingShot* slingshot = SlingShot::Instance();
  return !slingshot || slingshot->SlingshotState != SlingshotState::UserPulling;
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
  const float before = camera->OrthographicSize;
  const float a = camera->Aspect();
  camera->OrthographicSize += delta;
  LimitSize();
  // Out no further than the view spanning the bounds: past that the view would not fit between
  // them. (A view already wider stays as it is.)
  const float span = (BoundX(BottomRightBounds, Infinity) - BoundX(TopLeftBounds, -Infinity)) / (2 * a);
  if (delta > 0) camera->OrthographicSize = std::min(camera->OrthographicSize, std::max(span, before));
  const float size = camera->OrthographicSize;
  if (size == before) return;
  // From the bottom left corner: the slingshot keeps its place near the left edge and the
  // ground its place at the bottom, so a full pull stays on screen at every zoom (a zoom about
  // the middle pushes the slingshot off the left edge). The place the camera returns to after
  // a throw zooms with it.
  const float grown = (size - before) * a;
  const auto zoomed = [&](Vec3 q) { return Vec3{q.x + grown, ViewY(size, q.y - before), q.z}; };
  Owner().SetPosition(zoomed(Owner().Position()));
  StartingPosition = zoomed(StartingPosition);
}

void CameraController::LimitSize() {
  Camera* camera = ViewCamera();
  if (!camera) return;
  // MaxZoom is applied last, so it wins over a larger MinZoom.
  camera->OrthographicSize = std::min(std::max(camera->OrthographicSize, MinZoom), LargestSize());
}

float CameraController::LargestSize() const {
  const Camera* camera = ViewCamera();
  const float a = camera ? camera->Aspect() : ReferenceAspect;
  return MaxZoom * std::max(1.0f, ReferenceAspect / a);
}

float CameraController::ViewY(float size, float bottom) const {
  // With markers, the ground line is the bottom marker's, wherever a taller view had put it.
  if (const SceneObject* marker = BottomRightBounds.Get()) bottom = marker->Position().y;
  float y = bottom + size;
  // Above the top marker there is nothing to see; a view that would show it gives the room to
  // what lies below the ground instead.
  if (const SceneObject* marker = TopLeftBounds.Get()) y = std::min(y, marker->Position().y - size);
  return y;
}

float CameraController::Constrain(float x, float h, float left, float right) {
  // A view as wide as the bounds has one place only; without this, a view wider than them
  // is sent from one bound to the other on every frame.
  if (x < left + h || right - left <= 2 * h) return left + h;
  if (x > right - h) return right - h;
  return x;
}

float CameraController::GetConstraint() const {
  const float cx = Owner().Position().x;
  const Camera* camera = ViewCamera();
  if (!camera) return cx;
  return Constrain(cx, camera->OrthographicSize * camera->Aspect(), BoundX(TopLeftBounds, -Infinity),
                   BoundX(BottomRightBounds, Infinity));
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
