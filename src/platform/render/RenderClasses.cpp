#include "platform/render/RenderClasses.h"

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TrailRenderer.h"

void RegisterRenderClasses() {
  ClassRegistry::Of<Camera>();
  ClassRegistry::Of<LineRenderer>();
  ClassRegistry::Of<Material>();
  ClassRegistry::Of<SpriteRenderer>();
  ClassRegistry::Of<TextRenderer>();
  ClassRegistry::Of<TrailRenderer>();
}
