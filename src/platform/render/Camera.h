#pragma once
// An orthographic 2D camera looking down -z. Screen points are pixels with the origin at the
// top left and y growing downwards; world points have y growing upwards. The camera's
// rotation is ignored: the game's camera never turns.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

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
