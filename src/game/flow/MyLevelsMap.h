#pragma once
// The MY LEVELS map: a level button for each of the player's own levels, made from a
// template button each time the map is shown or the levels change, numbered 1 to N in the
// levels' order with the stars of their best wins; a line says how to make levels while there
// are none. Past Columns x Rows levels the map has pages, turned by arrow buttons made from
// their own template where there is a page to turn to.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

class MyLevelsMap : public Behaviour {
 public:
  static constexpr const char* ClassName = "MyLevelsMap";
  using Base = Behaviour;

  Ref<SceneObject> ButtonTemplate;  // an inactive LevelButton (a template); copies go on the map
  Ref<SceneObject> EmptyText;       // shown while there are no levels; may be unset
  // An inactive button whose click calls TurnPage; its label shows which way. May be unset
  // (then only the first page is shown).
  Ref<SceneObject> PageButtonTemplate;
  int32_t Columns = 6;
  int32_t Rows = 5;
  Vec2 FirstPosition{-400, -170};  // canvas units, of the first button
  Vec2 Spacing{160, 105};          // canvas units, between columns and between rows
  Vec2 PreviousPagePosition{-560, 40};
  Vec2 NextPagePosition{560, 40};

  // The buttons made for the levels of the page shown, in order.
  const std::vector<Ref<SceneObject>>& Buttons() const { return _buttons; }
  // The arrows made for the page shown: the previous page's, the next's (unset where none).
  SceneObject* PreviousPageButton() const { return _previous.Get(); }
  SceneObject* NextPageButton() const { return _next.Get(); }
  int Page() const { return _page; }
  int PageCount() const;
  void Rebuild();
  // Shows the page `delta` pages on (negative: back), within the pages there are.
  void TurnPage(int delta);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(ClassBuilder<MyLevelsMap>& c) {
    c.Field("ButtonTemplate", &MyLevelsMap::ButtonTemplate)
        .Field("EmptyText", &MyLevelsMap::EmptyText)
        .Field("PageButtonTemplate", &MyLevelsMap::PageButtonTemplate)
        .Field("Columns", &MyLevelsMap::Columns, {1, 20})
        .Field("Rows", &MyLevelsMap::Rows, {1, 20})
        .Field("FirstPosition", &MyLevelsMap::FirstPosition)
        .Field("Spacing", &MyLevelsMap::Spacing)
        .Field("PreviousPagePosition", &MyLevelsMap::PreviousPagePosition)
        .Field("NextPagePosition", &MyLevelsMap::NextPagePosition)
        .Method("Rebuild", &MyLevelsMap::Rebuild)
        .Method("TurnPage", &MyLevelsMap::TurnPage);
  }

 private:
  void Unsubscribe();
  // A copy of `source` on the map at `at`, named `name`, its label `label`, switched on.
  SceneObject* Place(const SceneObject& source, const std::string& name, Vec2 at, const std::string& label);
  Ref<SceneObject> MakeArrow(int delta, Vec2 at);

  std::vector<Ref<SceneObject>> _buttons;
  Ref<SceneObject> _previous, _next;
  int _page = 0;
  Event<>::Token _changed;
};
