#pragma once
// Moves the game's camera: it sits on the main camera's object. It opens each level on a view
// that shows the slingshot and the whole structure at the screen's shape, follows the thrown
// bird to the right, lets the player pan sideways with one finger and zoom with two while a
// bird waits on the slingshot (and with the mouse wheel whenever the level is played), keeps
// the view inside the level's horizontal bounds and scales the full-screen effect container
// with the view. The game switches the following on and off and tweens the camera back to
// StartingPosition after each throw. When a level opens, the game asks for an opening look
// at it: the structure up close, then a glide back to the slingshot.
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

  // MaxZoom is the largest size at this shape of screen; a narrower one may zoom out further,
  // until it shows as much of the level's width (4:3: MaxZoom x 4/3).
  static constexpr float ReferenceAspect = 16.0f / 9.0f;
  // Room left around the structure in the opening view (world units), so that its last piece
  // does not touch the screen's edge, and behind a full pull, so that the finger pulling has
  // somewhere to be.
  static constexpr float ViewMargin = 1.0f;

  // Smallest and largest orthographic size (MaxZoom at ReferenceAspect, see above).
  float MinZoom = 3;
  float MaxZoom = 10;
  // The markers' x are the level's left and right bounds. Their y are how far the view
  // reaches down and up when it zooms: the bottom one is the ground line kept at the screen's
  // bottom, the top one the height above which there is nothing to see (a view taller than
  // the two keeps its top there). An unset marker leaves that side open.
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
  // Opens `level` in a view that shows the slingshot's whole pull and every piece of the level
  // at the screen's present shape (see OpeningView), and moves the right bound marker to the
  // level's far side: the rightmost of its pieces plus a margin, so that following and panning
  // reach the whole level and stop soon after it; but never nearer than where the scene put
  // the marker, nor closer to the left bound than the view is wide.
  void FitToLevel(SceneObject& level);
  static constexpr float LevelMargin = 4.0f;  // world units right of the level's last piece

  // The opening look at the level last fitted: the view starts on its structure (every brick
  // and pig with ViewMargin to spare, no closer than MinZoom and no wider than the resting
  // view), holds there, then glides back to the resting view FitToLevel chose. It ends at
  // once in the resting view when the game stops waiting for the tap that brings the first
  // bird (that tap, or the action button, skips the look with it) or the wheel turns (which
  // then zooms from the resting view). Nothing else waits for it: the bird can be brought at
  // any moment, and after the look the camera is exactly where it would be without one.
  static constexpr float LookHold = 1.0f;   // seconds on the structure
  static constexpr float LookGlide = 1.5f;  // seconds back to the slingshot
  void LookAtLevel();
  bool LookingAtLevel() const { return _looking; }
  // Where the look starts: the structure's view (zero size when there is none to look at).
  Vec3 StructurePosition() const { return _structurePosition; }
  float StructureSize() const { return _structureSize; }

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
  // Changes the view size by `delta`, within MinZoom and LargestSize; a zoom out stops where
  // the view spans the whole width between the bounds. The view grows and shrinks from its
  // bottom left corner (see ViewY), and so does the place it returns to after a throw.
  void Zoom(float delta);
  void LimitSize();
  float LargestSize() const;
  void ConstraintCamera();
  // The camera x that keeps a view of half width `h` inside the bounds `left` and `right`; a
  // view as wide as them or wider keeps to the left bound wherever it is.
  static float Constrain(float x, float h, float left, float right);
  float GetConstraint() const;
  // The camera's y for a view of `size` whose bottom is at `bottom`, the top marker allowing.
  float ViewY(float size, float bottom) const;
  // Places the camera where a level whose pieces reach right and up to these x and y opens:
  // the scene's own view when that shows the slingshot's pull and all of the level, else the
  // smallest view from the same bottom left corner (moved left if a full pull would leave it)
  // that shows them with ViewMargin to spare, up to LargestSize.
  void OpeningView(float reachRight, float reachTop);
  // The close view of the pieces between `left` and `right`, up to `top`, for the look.
  void StructureView(float left, float right, float top);
  // A step of the opening look; false once it is over (the camera in the resting view).
  bool StepLook();
  void EndLook();
  void ScaleSprites();
  // Whether the player may move the view now: a bird waits on the slingshot in play.
  static bool InputAllowed();
  // Whether the wheel may zoom: whenever the level last opened is played and not paused,
  // except while the player pulls (the bird under the pointer would jump).
  bool WheelAllowed() const;
  Camera* ViewCamera() const;

  Vec3 _previousWorldPos;
  uint64_t _previousWorldFrame = UINT64_MAX;  // the frame _previousWorldPos was taken in; none yet
  float _timeDragEnded = 0;
  float _sceneRight = 0;  // the right bound marker's x as the scene placed it
  bool _sceneRightKnown = false;
  // The camera as the scene placed it, before any level moved or zoomed it.
  Vec3 _scenePosition;
  float _sceneSize = 0;
  Ref<SceneObject> _level;  // the level last opened
  // The opening look: the structure's view it starts from, the resting view it ends in, and
  // the seconds of game time it has run, paused time not counted.
  Vec3 _structurePosition;
  float _structureSize = 0;
  Vec3 _restPosition;
  float _restSize = 0;
  float _lookElapsed = 0;
  bool _looking = false;

  static inline RunStatic<Ref<CameraController>> _instance{};
};
