#pragma once
// The MY LEVELS map: a level button for each of the player's own levels, made from a
// template button on the map each time the map is shown or the levels change, numbered 1 to
// N in the levels' order with the stars of their best wins; a line says how to make levels
// while there are none.
#include <cstdint>
#include <vector>

#include "Component.h"
#include "Event.h"
#include "Math.h"

class MyLevelsMap : public Behaviour {
 public:
  static constexpr const char* ClassName = "MyLevelsMap";
  using Base = Behaviour;

  Ref<SceneObject> ButtonTemplate;  // an inactive LevelButton (a template); copies go on the map
  Ref<SceneObject> EmptyText;       // shown while there are no levels; may be unset
  int32_t Columns = 6;
  Vec2 FirstPosition{-400, -170};  // canvas units, of the first button
  Vec2 Spacing{160, 105};          // canvas units, between columns and between rows

  // The buttons made for the levels, in order.
  const std::vector<Ref<SceneObject>>& Buttons() const { return _buttons; }
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(ClassBuilder<MyLevelsMap>& c) {
    c.Field("ButtonTemplate", &MyLevelsMap::ButtonTemplate)
        .Field("EmptyText", &MyLevelsMap::EmptyText)
        .Field("Columns", &MyLevelsMap::Columns, {1, 20})
        .Field("FirstPosition", &MyLevelsMap::FirstPosition)
        .Field("Spacing", &MyLevelsMap::Spacing)
        .Method("Rebuild", &MyLevelsMap::Rebuild);
  }

 private:
  void Unsubscribe();

  std::vector<Ref<SceneObject>> _buttons;
  Event<>::Token _changed;
};
