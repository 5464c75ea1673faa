#pragma once
// A line of text in the world (a "+500" over a destroyed brick), drawn at its object's pose
// through the main camera, so it stays over the place it belongs to as the camera moves.
// Sorted with the sprites by layer and order. Interface texts are the canvas's, not this.
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

class TextRenderer : public Behaviour {
 public:
  static constexpr const char* ClassName = "TextRenderer";
  using Base = Behaviour;

  std::string Value;
  ::Color Color;
  Ref<::Material> Material;  // shared tint; none by default
  float FontSize = 0.6f;     // height of a line, world units
  // A dark rim around the letters, so light text reads on a light sky; alpha 0 for none.
  ::Color OutlineColor{0, 0, 0, 0};
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;
  // Drawn moved inside the screen when its place is near an edge (points over a piece at the
  // top of the view), not cut off.
  bool KeepOnScreen = false;

  static void Describe(ClassBuilder<TextRenderer>& c) {
    c.Field("Value", &TextRenderer::Value)
        .Field("Color", &TextRenderer::Color)
        .Field("Material", &TextRenderer::Material)
        .Field("FontSize", &TextRenderer::FontSize)
        .Field("OutlineColor", &TextRenderer::OutlineColor)
        .Field("SortingLayerName", &TextRenderer::SortingLayerName)
        .Field("SortingOrder", &TextRenderer::SortingOrder)
        .Field("KeepOnScreen", &TextRenderer::KeepOnScreen);
  }
};
