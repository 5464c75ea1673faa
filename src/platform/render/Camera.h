#pragma once
// An orthographic 2D camera looking down -z. Screen points are pixels with the origin at the
// top left and y growing downwards; world points have y growing upwards. The camera's
// rotation is ignored: the game's camera never turns.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// What a camera shows at one moment, kept apart from the camera so that a later frame can
// still convert with it (a press is aimed at the picture the player saw, not at a camera that
// has moved since).
struct CameraView {
  Vec3 Eye;
  float HalfWidth = 0, HalfHeight = 0;  // world units
  Vec2 Pixels;                          // the screen's size
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
};

class Camera : public Behaviour {
 public:
  static constexpr const char* ClassName = "Camera";
  using Base = Behaviour;
  // Objects with this tag hold the main camera.
  static constexpr const char* MainCameraTag = "MainCamera";

  // Half the view height, in world units.
  float OrthographicSize = 5;
  Color BackgroundColor{0.45f, 0.7f, 0.95f, 1};

  // Width over height of the view: the screen's unless set with SetAspect.
  float Aspect() const;
  void SetAspect(float aspect);
  void ResetAspect() { _aspect = 0; }
  // Screen size in pixels.
  Vec2 PixelSize() const;

  // Where the camera is and what it spans now; the conversions below are this view's.
  CameraView View() const;
  // `screen.z` is a distance in front of the camera, added to the camera's own z.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // The inverse; the result's z is the world point's distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // The enabled camera on an active object tagged "MainCamera"; failing that, the first
  // enabled camera in the scene; null when there is none.
  static Camera* Main();

  static void Describe(ClassBuilder<Camera>& c) {
    c.Field("OrthographicSize", &Camera::OrthographicSize).Field("BackgroundColor", &Camera::BackgroundColor);
  }

 private:
  float _aspect = 0;  // 0: follow the screen
};
