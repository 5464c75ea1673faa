#pragma once
// One level's scene object: its number, from the object's name, and how many birds of each
// kind the level gives.
#include <cstdint>

#include "Component.h"

class Level : public Behaviour {
 public:
  static constexpr const char* ClassName = "Level";
  using Base = Behaviour;

  // Birds of one kind a level may give: each is a pooled object lined up beside the slingshot.
  static constexpr uint32_t MaxBirdsOfAKind = 100;
  uint32_t MtnDews = 0;
  uint32_t Sanics = 0;
  uint32_t Nukes = 0;
  uint32_t Doritos = 0;
  int32_t LevelId = 0;

  // The level number an object's name gives (levels and level buttons are named by it:
  // plain decimal, no sign, no spaces). Anything else is an error line and gives 0.
  static int32_t ParseLevelName(const SceneObject& object);

  void OnCreate() override;

  static void Describe(ClassBuilder<Level>& c) {
    c.Field("MtnDews", &Level::MtnDews, {0, MaxBirdsOfAKind})
        .Field("Sanics", &Level::Sanics, {0, MaxBirdsOfAKind})
        .Field("Nukes", &Level::Nukes, {0, MaxBirdsOfAKind})
        .Field("Doritos", &Level::Doritos, {0, MaxBirdsOfAKind});
  }
};
