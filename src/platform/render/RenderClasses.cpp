/*
 * Asks the class registry for six classes by type; a class left out here is not registered by this
 * call.
 */
#include "RenderClasses.h"

#include "Camera.h"
#include "LineRenderer.h"
#include "Material.h"
#include "SpriteRenderer.h"
#include "TextRenderer.h"
#include "TrailRenderer.h"

void RegisterRenderClasses() {
  ClassRegistry::Of<Camera>();
  ClassRegistry::Of<LineRenderer>();
  ClassRegistry::Of<Material>();
  ClassRegistry::Of<SpriteRenderer>();
  ClassRegistry::Of<TextRenderer>();
  ClassRegistry::Of<TrailRenderer>();
}
