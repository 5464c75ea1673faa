#include "LevelButton.h"

#include "Level.h"
#include "LevelManager.h"
#include "Log.h"
#include "SceneObject.h"
#include "Widgets.h"

void LevelButton::Describe(ClassBuilder<LevelButton>& c) {
  c.Requires<Button>().Method("SelectLevel", &LevelButton::SelectLevel);
}

void LevelButton::OnCreate() {
  _btn = Ref<Button>(GetComponent<Button>());
  _level = Level::ParseLevelName(Owner());
}

void LevelButton::OnEnable() {
  LevelManager* levels = LevelManager::Instance();
  if (!levels) {
    Log::Error("LEVELS: [" + LogName() + "] there is no LevelManager to ask whether level " +
               std::to_string(_level) + " is open");
    return;
  }
  bool interactable = !levels->IsLevelLocked(_level);
  for (int first = 1; first <= levels->GetNumberOfLevels(); first += LevelManager::EpisodeLevels)
    if (first == _level) interactable = true;
  if (Button* button = _btn.Get()) button->Interactable = interactable;
}

void LevelButton::SelectLevel() {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->SelectLevel(_level);
    return;
  }
  Log::Error("LEVELS: [" + LogName() + "] there is no LevelManager to select level " + std::to_string(_level));
}
