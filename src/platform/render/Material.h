#pragma once
// A material shared by several renderers or texts: its colour multiplies theirs, so changing
// one material recolours everything drawn with it on the next frame.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Material : public Behaviour {
 public:
  static constexpr const char* ClassName = "Material";
  using Base = Behaviour;

  ::Color Color{1, 1, 1, 1};

  // `own` tinted by `material`; `own` alone when there is no material.
  static ::Color Tint(::Color own, const Material* material) {
    if (!material) return own;
    return {own.r * material->Color.r, own.g * material->Color.g, own.b * material->Color.b,
            own.a * material->Color.a};
  }

  static void Describe(ClassBuilder<Material>& c) { c.Field("Color", &Material::Color); }
};
