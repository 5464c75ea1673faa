// What the page may ask the running game, for its own checks (the browser test, which plays
// with real touches): the smallest text on screen as drawn, where a button is and where the
// waiting bird is, all in CSS pixels. Built into the browser build only.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "game/physics/SlingShot.h"
#include "platform/core/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UILayout.h"

namespace {
std::string Point(Vec2 screen) {
  char text[64];
  const float r = Screen::PixelRatio();
  std::snprintf(text, sizeof text, "[%.1f,%.1f]", screen.x / r, screen.y / r);
  return text;
}
}  // namespace

// The centre of the interface element at `path` as [x,y], or null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slingshot_element_center(const char* path) {
  static std::string json;
  SceneObject* o = Host::Current().Find(path);
  const UIElement* e = o ? o->GetComponent<UIElement>() : nullptr;
  json = e && o->ActiveInHierarchy() ? Point(e->ScreenRect().Center()) : "null";
  return json.c_str();
}

// Where to press on the bird waiting on the slingshot and where to drag it (its wait point
// plus the world offset dx, dy), as {"bird":[x,y],"to":[x,y]}; null when no bird waits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slingshot_pull_points(float dx, float dy) {
  static std::string json;
  json = "null";
  SlingShot* slingshot = SlingShot::Instance();
  const Camera* camera = Camera::Main();
  if (!camera || !slingshot || !slingshot->IsActiveAndEnabled() || slingshot->SlingshotState != SlingshotState::Idle)
    return json.c_str();
  const SceneObject* bird = slingshot->BirdToThrow.Get();
  const SceneObject* wait = slingshot->BirdWaitPosition.Get();
  if (!bird || !wait) return json.c_str();
  const Vec3 from = camera->WorldToScreenPoint(bird->Position());
  const Vec3 to = camera->WorldToScreenPoint(wait->Position() + Vec3{dx, dy, 0});
  json = "{\"bird\":" + Point({from.x, from.y}) + ",\"to\":" + Point({to.x, to.y}) + "}";
  return json.c_str();
}

// JSON {"path":P,"points":N}: the shown text drawn at the fewest pixels, its pixel
// size over the canvas's pixel ratio; {} when no text is shown. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slingshot_smallest_text() {
  static std::string json;
  json = "{}";
  std::string path;
  int pixels = 0;
  for (const PlacedElement& e : PlacedElements()) {
    if (!e.IsText || e.Shown.empty()) continue;
    const int size = FitText(static_cast<const Text&>(*e.Element)).PixelSize;
    if (path.empty() || size < pixels) {
      path = e.Path;
      pixels = size;
    }
  }
  if (!path.empty()) {
    char points[32];
    std::snprintf(points, sizeof points, "%.2f", pixels / Screen::PixelRatio());
    json = "{\"path\":\"" + path + "\",\"points\":" + points + "}";
  }
  return json.c_str();
}
