#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "game/camera/CameraController.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/flow/Level.h"
#include "game/flow/MyLevels.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Widgets.h"

namespace {
// Children first, so that an inactive level comes up in one go when its own flag is set last.
void ActivateWithDescendants(SceneObject& object) {
  for (size_t i = 0; i < object.ChildCount(); ++i) ActivateWithDescendants(*object.Child(i));
  object.SetActive(true);
}
}  // namespace

void LevelManager::OnCreate() { _instance = Ref<LevelManager>(this); }

void LevelManager::OnStart() {
  _levels.clear();
  SceneObject* root = LevelsRoot.Get();
  if (!root) {
    Log::Error("LEVELS: [" + LogName() + "] LevelsRoot is not set: there are no levels");
    return;
  }
  const MyLevels* mine = MyLevels::Instance();
  for (size_t e = 0; e < root->ChildCount(); ++e) {
    SceneObject* episode = root->Child(e);
    // The player's own levels are numbered apart (MyLevels), not counted with the episodes'.
    if (mine && episode == mine->Group.Get()) continue;
    for (size_t l = 0; l < episode->ChildCount(); ++l) _levels.emplace_back(episode->Child(l));
  }
}

SceneObject* LevelManager::GetCurrentLevel() const {
  // A scene without levels of the player's own numbers all its levels the one way.
  if (const MyLevels* mine = MyLevels::Instance(); mine && MyLevels::IsMine(_currentLevel)) return mine->Find(_currentLevel);
  const std::string name = std::to_string(_currentLevel);
  for (const auto& level : _levels)
    if (SceneObject* o = level.Get(); o && o->Name() == name) return o;
  return nullptr;
}

void LevelManager::SelectLevel(int level) {
  const int previous = _currentLevel;
  _currentLevel = level;
  if (!GetCurrentLevel()) {
    // A button whose name did not parse selects 0; there is nothing to confirm or play.
    _currentLevel = previous;
    Log::Error("LEVELS: [" + LogName() + "] SelectLevel: no level object is named " + std::to_string(level));
    return;
  }
  ShowConfirmation(true);
  if (Text* text = ConfirmationText.Get())
    text->Value = MyLevels::IsMine(level) && MyLevels::Instance() ? "PLEY MY LEVEL " + std::to_string(level - MyLevels::FirstNumber + 1)
                                          : "PLEY LEVEL " + std::to_string(level);
}

void LevelManager::PlayLevel() {
  ShowConfirmation(false);
  StartCurrentLevel("PlayLevel");
}

void LevelManager::CloseView() { ShowConfirmation(false); }

void LevelManager::RetryLevel() { StartCurrentLevel("RetryLevel"); }

void LevelManager::StartCurrentLevel(const char* operation) {
  SceneObject* level = GetCurrentLevel();
  if (!level) {
    Log::Error("LEVELS: [" + LogName() + "] " + operation + ": no level object is named " +
               std::to_string(_currentLevel));
    return;
  }
  GameController* controller = GameController::Instance();
  if (!controller) {
    Log::Error("LEVELS: [" + LogName() + "] " + operation + ": there is no GameController to open the level");
    return;
  }
  controller->OpenLevel();
  ActivateWithDescendants(*level);
  if (CameraController* camera = CameraController::Instance()) {
    camera->FitToLevel(*level);
    // Every opening shows the level before the first bird comes; the tap that brings it
    // skips the look.
    camera->LookAtLevel();
  }
}

void LevelManager::ChangeLevel() {
  if (SceneObject* level = GetCurrentLevel()) level->SetActive(false);
}

void LevelManager::Win() { SaveLevel(_currentLevel); }

bool LevelManager::IsLevelLocked(int number) const {
  // The player's own levels are open once they can be played: whoever made them has
  // nothing to earn first.
  if (const MyLevels* mine = MyLevels::Instance(); mine && MyLevels::IsMine(number))
    return !mine->Unfinished(number).empty();
  if (number < 2) return false;
  return LoadLevel(number - 1) == 0;
}

std::string LevelManager::GetLevelKey(int number) {
  if (const MyLevels* mine = MyLevels::Instance(); mine && MyLevels::IsMine(number)) return mine->KeyOf(number);
  char key[40];
  std::snprintf(key, sizeof key, "Level.%03d.StarsCount", number);
  return key;
}

int LevelManager::LoadLevel(int level) {
  SettingsStore* store = SettingsStore::Instance();
  const std::string key = GetLevelKey(level);
  return store && !key.empty() ? store->GetInt(key, 0) : 0;
}

void LevelManager::SaveLevel(int level) { SaveStars(level, 1); }

int LevelManager::StarsOf(int level) {
  const int mark = LoadLevel(level);
  return mark == 0 ? 0 : std::clamp(mark, 1, Level::MaxStars);
}

void LevelManager::SaveStars(int level, int stars) {
  stars = std::clamp(stars, 1, Level::MaxStars);
  SettingsStore* store = SettingsStore::Instance();
  if (!store) {
    Log::Error("LEVELS: [SaveStars] there is no settings store: the win of level " + std::to_string(level) +
               " is not kept");
    return;
  }
  const std::string key = GetLevelKey(level);
  if (key.empty()) {
    Log::Error("LEVELS: [SaveStars] level " + std::to_string(level) + " is none of your own levels: its win is not kept");
    return;
  }
  // The best result stays; a worse win never takes a star away.
  if (StarsOf(level) < stars) store->SetInt(key, stars);
}

void LevelManager::ShowConfirmation(bool show) {
  if (FadePanel* panel = ConfirmationView.Get()) {
    panel->SetActive(show);
    return;
  }
  Log::Error("LEVELS: [" + LogName() + "] ConfirmationView is not set");
}
