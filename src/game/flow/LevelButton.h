#pragma once
// A level-select button on an episode map, named by the number of the level it opens. Its
// enabled state is worked out each time it is shown: the first level of every episode is
// always open, any other needs the level before it won.
#include "Component.h"

class Button;

class LevelButton : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelButton";
  using Base = Behaviour;

  // Bound to the button's click.
  void SelectLevel();

  int LevelNumber() const { return _level; }

  void OnCreate() override;
  void OnEnable() override;

  static void Describe(ClassBuilder<LevelButton>& c);

 private:
  Ref<Button> _btn;
  int _level = 0;
};
