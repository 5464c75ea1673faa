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

CameraView Camera::View() const {
  return {Owner().Position(), OrthographicSize * Aspect(), OrthographicSize, PixelSize()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return View().ScreenToWorldPoint(screen); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return View().WorldToScreenPoint(world); }

Vec3 CameraView::ScreenToWorldPoint(Vec3 screen) const {
  return {Eye.x + (screen.x / Pixels.x * 2 - 1) * HalfWidth, Eye.y + (1 - screen.y / Pixels.y * 2) * HalfHeight, Eye.z + screen.z};
}

Vec3 CameraView::WorldToScreenPoint(Vec3 world) const {
  const float nx = HalfWidth > 0 ? (world.x - Eye.x) / HalfWidth : 0;
  const float ny = HalfHeight > 0 ? (world.y - Eye.y) / HalfHeight : 0;
  return {(nx + 1) * 0.5f * Pixels.x, (1 - ny) * 0.5f * Pixels.y, world.z - Eye.z};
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
