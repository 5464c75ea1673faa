#pragma once
// Moves the game's camera: it sits on the main camera's object. It follows the thrown bird to
// the right, lets the player pan sideways with one finger and zoom with two (or the mouse
// wheel) while a bird waits on the slingshot, keeps the view inside the level's horizontal
// bounds and scales the full-screen effect container with the view. The game switches the
// following on and off and tweens the camera back to StartingPosition after each throw.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"

class Camera;

class CameraController : public Behaviour {
 public:
  static constexpr const char* ClassName = "CameraController";
  using Base = Behaviour;

  // Screen pixels of pinch per world unit of view size.
  static constexpr float PinchZoomSpeed = 0.01f;
  // View size, in world units, per mouse wheel step; a step away from the user zooms in.
  static constexpr float WheelZoomSpeed = 0.5f;
  // After a finger of a pinch is lifted, the finger left on the screen does not pan for
  // this long, so the end of a pinch does not jerk the view.
  static constexpr float PanDelayAfterPinch = 0.25f;  // seconds
  // The effect container has scale 1 at this view: size 6.75 at 16:9.
  static constexpr float AnimationsHalfWidth = 12.0f;
  static constexpr float AnimationsHalfHeight = 6.75f;

  // Smallest and largest orthographic size.
  float MinZoom = 3;
  float MaxZoom = 10;
  // Only the markers' x is used: the level's left and right bounds. An unset marker leaves
  // that side open.
  Ref<SceneObject> TopLeftBounds;
  Ref<SceneObject> BottomRightBounds;
  // The container of the full-screen effects, scaled with the view.
  Ref<SceneObject> Animations;

  // The camera's position at the last throw (its position at creation before the first),
  // where it returns to afterwards; the following keeps its y and z. The slingshot's
  // BirdThrown sets it, and each copy of a cluster split (BirdManager::ReplicaSpawned)
  // becomes BirdToFollow, for the slingshot and the bird manager found when the camera starts.
  Vec3 StartingPosition;
  bool IsFollowing = false;
  // The bird, or cluster copy, the camera follows.
  Ref<SceneObject> BirdToFollow;

  static CameraController* Instance() { return _instance->Get(); }

  // Records the camera's current position as StartingPosition.
  void SetPosition();
  // Moves the right bound marker to `level`'s far side: the rightmost of its pieces plus a
  // margin, so that following and panning reach the whole level and stop soon after it; but
  // never nearer than where the scene put the marker, nor closer to the left bound than the
  // view is wide.
  void FitToLevel(const SceneObject& level);
  static constexpr float LevelMargin = 4.0f;  // world units right of the level's last piece

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<CameraController>& c) {
    c.Field("MinZoom", &CameraController::MinZoom)
        .Field("MaxZoom", &CameraController::MaxZoom)
        .Field("TopLeftBounds", &CameraController::TopLeftBounds)
        .Field("BottomRightBounds", &CameraController::BottomRightBounds)
        .Field("Animations", &CameraController::Animations);
  }

 private:
  void Follow();
  void HandleTouch();
  void TouchPan();
  void Pan(Vec3 position);
  void TouchZoom();
  void WheelZoom();
  // Changes the view size by `delta`, within MinZoom and MaxZoom; a zoom out is refused
  // once the view spans the whole width between the bounds.
  void Zoom(float delta);
  void LimitSize();
  void ConstraintCamera();
  // The camera x that keeps the view inside the bounds.
  float GetConstraint() const;
  bool ViewWiderThanBounds() const;
  void ScaleSprites();
  // Whether the player may move the view now: a bird waits on the slingshot in play.
  static bool InputAllowed();
  Camera* ViewCamera() const;

  Vec3 _previousWorldPos;
  uint64_t _previousWorldFrame = UINT64_MAX;  // the frame _previousWorldPos was taken in; none yet
  float _timeDragEnded = 0;
  float _sceneRight = 0;  // the right bound marker's x as the scene placed it
  bool _sceneRightKnown = false;

  static inline RunStatic<Ref<CameraController>> _instance{};
};
