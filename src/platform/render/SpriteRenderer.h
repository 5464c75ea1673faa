#pragma once
// Draws a sprite at its object's pose, tinted by Color. Renderers sort by layer, then by
// order within the layer (lower first, so higher orders draw on top).
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

class SpriteRenderer : public Behaviour {
 public:
  static constexpr const char* ClassName = "SpriteRenderer";
  using Base = Behaviour;

  ::Sprite Sprite;
  ::Color Color;
  // Shared tint; none by default.
  Ref<::Material> Material;
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;
  // Repeats the picture across the width at its own proportions for the drawn height
  // (ground, far hills) instead of stretching it; the last copy is cut at the edge.
  bool Tiled = false;

  static void Describe(ClassBuilder<SpriteRenderer>& c) {
    c.Field("Sprite", &SpriteRenderer::Sprite)
        .Field("Color", &SpriteRenderer::Color)
        .Field("Material", &SpriteRenderer::Material)
        .Field("SortingLayerName", &SpriteRenderer::SortingLayerName)
        .Field("SortingOrder", &SpriteRenderer::SortingOrder)
        .Field("Tiled", &SpriteRenderer::Tiled);
  }
};
