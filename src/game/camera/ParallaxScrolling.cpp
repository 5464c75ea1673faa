#include "game/camera/ParallaxScrolling.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

void ParallaxScrolling::OnStart() {
  if (ParallaxFactor == 0)
    Log::Error("PARALLAX: [" + LogName() + "] ParallaxFactor is 0: the layer cannot follow the camera and stays put");
  if (const Camera* camera = Camera::Main()) {
    _position = camera->Owner().Position();
    _hasPosition = true;
  }
}

void ParallaxScrolling::OnLateUpdate() {
  const Camera* camera = Camera::Main();
  if (!camera) return;
  const Vec3 now = camera->Owner().Position();
  // A camera that appears after the layer started is taken where it is, not as a jump.
  // A camera that has not moved sideways leaves the layer where it is, with no pose to set.
  if (_hasPosition && ParallaxFactor != 0 && now.x != _position.x) {
    const float dx = now.x - _position.x;
    SceneObject& layer = Owner();
    layer.SetPosition(layer.Position() + Vec3{dx / ParallaxFactor, 0, 0});
  }
  _position = now;
  _hasPosition = true;
}
