#pragma once
// Turns the player's pointer into a throw: holds the waiting bird at the wait position with
// the bands drawn to it, lets the player drag it within MaxPull while the flight is
// previewed, and on release throws it (speed growing with the square of the pull) or, after
// a short pull, slides it back. A gamepad or the keys aim it too (PadAim).
#include <cstdint>

#include "game/physics/PadAim.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/PhysicalLimits.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"

enum class SlingshotState { Idle, UserPulling, BirdFlying };

template <>
struct EnumNames<SlingshotState> {
  static constexpr const char* TypeName = "SlingshotState";
  static constexpr const char* Names[] = {"Idle", "UserPulling", "BirdFlying"};
};

class SlingShot : public Behaviour {
 public:
  static constexpr const char* ClassName = "SlingShot";
  using Base = Behaviour;

  // A release at this pull distance or less slides the bird back instead of throwing it.
  static constexpr float MinThrowPull = 1.0f;  // world units
  // A press this near the drawn bird's centre takes hold of it, or nearer still if the bird is
  // drawn bigger: about a fingertip's width (0.5 cm on a phone or a laptop screen), so that a
  // press on the bird never misses it at any zoom. In pixels of a 720-pixel-tall screen,
  // scaled with the screen's height: the same share of the screen in every window, as a
  // headless run or a browser cannot tell us the screen's dots per inch.
  static constexpr float GrabRadius = 40;
  // The preview's points, and how many physics steps apart they lie.
  static constexpr int TrajectoryPoints = 15;
  static constexpr int TrajectoryStepsPerPoint = 10;
  // How finely the preview looks for the first thing in its way (world units).
  static constexpr float TrajectoryProbeSpacing = 0.15f;
  // The slide back takes a tenth of a second per unit of pull.
  static constexpr float ReturnSpeed = 10;  // world units per second

  ::SlingshotState SlingshotState = ::SlingshotState::Idle;
  Ref<SceneObject> LeftSlingshotOrigin;
  Ref<SceneObject> RightSlingshotOrigin;
  Ref<LineRenderer> SlingshotLineRenderer1;
  Ref<LineRenderer> SlingshotLineRenderer2;
  Ref<LineRenderer> TrajectoryLineRenderer;
  // The bird on the slingshot, set by the game before it enables the slingshot.
  Ref<SceneObject> BirdToThrow;
  // Game time of the last release, in seconds: a moment, not a duration.
  float TimeSinceThrown = 0;
  Ref<SceneObject> BirdWaitPosition;
  // Launch speed per unit of pull, per unit of pull again.
  float ThrowSpeed = 10;
  float MaxPull = 1.5f;  // world units
  // Raised once per throw, with the slingshot as sender, once the bird flies: the camera
  // and the game take it from here.
  Event<SlingShot&> BirdThrown;

  static SlingShot* Instance() { return _instance->Get(); }

  void InitializeBird();
  void DisplaySlingshotLineRenderers();
  void DisplayTrajectoryLineRenderer2(float distance);
  void SetSlingshotLineRenderersActive(bool active);
  void SetTrajectoryLineRenderesActive(bool active);
  void ThrowBird(float distance);
  // The end of the slide back after a short pull.
  void OnBirdMoved();

  Vec3 SlingshotMiddle() const { return _slingshotMiddleVector; }

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  // Traces each change of SlingshotState, whoever made it.
  void OnLateUpdate() override;

  static void Describe(ClassBuilder<SlingShot>& c) {
    c.Field("LeftSlingshotOrigin", &SlingShot::LeftSlingshotOrigin)
        .Field("RightSlingshotOrigin", &SlingShot::RightSlingshotOrigin)
        .Field("SlingshotLineRenderer1", &SlingShot::SlingshotLineRenderer1)
        .Field("SlingshotLineRenderer2", &SlingShot::SlingshotLineRenderer2)
        .Field("TrajectoryLineRenderer", &SlingShot::TrajectoryLineRenderer)
        .Field("BirdWaitPosition", &SlingShot::BirdWaitPosition)
        .Field("ThrowSpeed", &SlingShot::ThrowSpeed, {0, PhysicalLimits::MaxSpeedFactor})
        .Field("MaxPull", &SlingShot::MaxPull, {0, PhysicalLimits::MaxSize})
        .Method("OnBirdMoved", &SlingShot::OnBirdMoved)
        .Method("InitializeBird", &SlingShot::InitializeBird)
        .Method("SetTrajectoryLineRenderesActive", &SlingShot::SetTrajectoryLineRenderesActive);
  }

 private:
  // Whether a press at `screen` takes hold of the waiting bird, where the player saw it.
  bool Grabs(Vec2 screen) const;
  void Pull();
  void Release();
  Vec3 WaitPosition() const;
  // The pad's or the keys' grab of the waiting bird (false: none this frame), and its pull.
  bool PadGrab();
  void PadPull();

  static inline RunStatic<Ref<SlingShot>> _instance{};
  Vec3 _slingshotMiddleVector;
  ::SlingshotState _tracedState = ::SlingshotState::Idle;
  // The main camera as the last frame's picture showed it, and that frame's number.
  CameraView _drawnView;
  uint64_t _drawnFrame = UINT64_MAX;
  // From the pointer to the bird while it is pulled: a press off the bird's body does not
  // make it jump under the finger.
  Vec3 _grabOffset;
  PadAim _padAim;
  bool _padAiming = false;  // the pull in progress is the pad's or the keys'
};
