#include "platform/render/Camera.h"

#include <vector>

#include "platform/core/Host.h"
#include "platform/render/Screen.h"

float Camera::Aspect() const {
  if (_aspect > 0) return _aspect;
  return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

void Camera::SetAspect(float aspect) { _aspect = aspect > 0 ? aspect : 0; }

Vec2 Camera::PixelSize() const { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec2 px = PixelSize();
  const Vec3 eye = Owner().Position();
  const float halfHeight = OrthographicSize;
  const float halfWidth = OrthographicSize * Aspect();
  return {eye.x + (screen.x / px.x * 2 - 1) * halfWidth, eye.y + (1 - screen.y / px.y * 2) * halfHeight,
          eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 px = PixelSize();
  const Vec3 eye = Owner().Position();
  const float halfHeight = OrthographicSize;
  const float halfWidth = OrthographicSize * Aspect();
  const float nx = halfWidth > 0 ? (world.x - eye.x) / halfWidth : 0;
  const float ny = halfHeight > 0 ? (world.y - eye.y) / halfHeight : 0;
  return {(nx + 1) * 0.5f * px.x, (1 - ny) * 0.5f * px.y, world.z - eye.z};
}

Camera* Camera::Main() {
  Host* host = Host::CurrentOrNull();
  if (!host) return nullptr;
  // Reused between calls: the slingshot asks on every press.
  static std::vector<SceneObject*> tagged;
  static std::vector<Camera*> all;
  host->FindAllWithTag(MainCameraTag, tagged);
  for (SceneObject* o : tagged)
    if (auto* cam = o->GetComponent<Camera>(); cam && cam->IsActiveAndEnabled()) return cam;
  host->FindObjectsOfType(all);
  for (Camera* cam : all)
    if (cam->IsActiveAndEnabled()) return cam;
  return nullptr;
}
