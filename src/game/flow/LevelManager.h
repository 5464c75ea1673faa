#pragma once
// The level list and the player's progress: which level is selected, which are locked, the
// confirmation panel that asks before one starts, and starting, restarting and leaving a
// level's scene content. Levels are the grandchildren of LevelsRoot (episode groups, then
// levels), named by their number.
#include <string>
#include <vector>

#include "game/flow/FadePanel.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/ui/Widgets.h"

class LevelManager : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelManager";
  using Base = Behaviour;
  static constexpr int EpisodeLevels = 25;

  Ref<SceneObject> LevelsRoot;
  Ref<FadePanel> ConfirmationView;
  Ref<Text> ConfirmationText;

  static LevelManager* Instance() { return _instance->Get(); }

  // The number of the selected level; 0 until the first selection.
  int CurrentLevel() const { return _currentLevel; }
  void SetCurrentLevel(int level) { _currentLevel = level; }

  // The level object numbered CurrentLevel (an episode's or the player's own), or null.
  SceneObject* GetCurrentLevel() const;
  int GetNumberOfLevels() const { return static_cast<int>(_levels.size()); }
  // All the episodes' level objects, episode by episode (filled before the first frame); the
  // player's own levels are MyLevels'.
  const std::vector<Ref<SceneObject>>& Levels() const { return _levels; }

  // Selects the level and asks for confirmation. A number no level object bears is refused
  // with an error line: the selection and the panel stay as they were.
  void SelectLevel(int level);
  // Bound to the confirmation panel's buttons.
  void PlayLevel();
  void CloseView();
  // Opens the current level again with all its content back in place.
  void RetryLevel();
  // Puts the current level's content away when it is left, won or lost.
  void ChangeLevel();
  // Marks the current level as won.
  void Win();

  // A level opens once the one before it is won; levels below 2 and the player's own are
  // always open.
  bool IsLevelLocked(int number) const;
  // The settings key of a level's progress: "Level.001.StarsCount" for level 1. In a scene
  // with levels of the player's own (MyLevels), a number from MyLevels::FirstNumber has the
  // key of its file's name, or none (empty) when no level bears it.
  static std::string GetLevelKey(int number);
  // The stored progress of a level, 0 when absent.
  static int LoadLevel(int level);
  // Marks a level as won (one star, unless it has more already).
  static void SaveLevel(int level);
  // The stars a level's best win earned, 0 to 3: any nonzero mark is a win, so a store from
  // before stars (1 for every win) reads as one star a level.
  static int StarsOf(int level);
  // Keeps the better of the stored stars and `stars` (1 to 3).
  static void SaveStars(int level, int stars);

  void OnCreate() override;
  void OnStart() override;

  static void Describe(ClassBuilder<LevelManager>& c) {
    c.Field("LevelsRoot", &LevelManager::LevelsRoot)
        .Field("ConfirmationView", &LevelManager::ConfirmationView)
        .Field("ConfirmationText", &LevelManager::ConfirmationText)
        .Method("SelectLevel", &LevelManager::SelectLevel)
        .Method("PlayLevel", &LevelManager::PlayLevel)
        .Method("CloseView", &LevelManager::CloseView)
        .Method("RetryLevel", &LevelManager::RetryLevel)
        .Method("ChangeLevel", &LevelManager::ChangeLevel)
        .Method("Win", &LevelManager::Win);
  }

 private:
  // Opens the game, then brings the level and everything in it back, destroyed bricks and
  // pigs included (they restore their start state on activation).
  void StartCurrentLevel(const char* operation);
  void ShowConfirmation(bool show);

  static inline RunStatic<Ref<LevelManager>> _instance{};
  std::vector<Ref<SceneObject>> _levels;
  int _currentLevel = 0;
};
