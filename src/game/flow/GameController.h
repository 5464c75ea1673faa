#pragma once
// The screen flow of the game and the owner of the pause flag. This holds what the slingshot
// and the birds use of it: the single instance, the pause flag and the pause button; the
// screens, music and level opening join it with the game's flow.
#include "Component.h"
#include "RunStatic.h"
#include "SceneObject.h"

class GameController : public Behaviour {
 public:
  static constexpr const char* ClassName = "GameController";
  using Base = Behaviour;

  // The pause button of the game view.
  Ref<SceneObject> PauseBtn;

  static GameController* Instance() { return _instance->Get(); }
  // True while the pause panel is open: the slingshot and the camera ignore the player.
  bool IsPaused() const { return _isPaused; }
  // The episode whose map was last opened, from 1; 0 before the first choice.
  int CurrentEpisode() const { return _currentEpisode; }
  void SetCurrentEpisode(int episode) { _currentEpisode = episode; }

  // Bound to the pause button and the resume button of the pause panel.
  void Pause();
  void UnPause();
  void ShowPauseBtn(bool show);
  // Called by the level manager when a level is played or retried, before its content is
  // brought back.
  void OpenLevel();

  void OnCreate() override;

  static void Describe(ClassBuilder<GameController>& c) {
    c.Field("PauseBtn", &GameController::PauseBtn)
        .Method("Pause", &GameController::Pause)
        .Method("UnPause", &GameController::UnPause)
        .Method("ShowPauseBtn", &GameController::ShowPauseBtn);
  }

 private:
  static inline RunStatic<Ref<GameController>> _instance{};
  int _currentEpisode = 0;
  bool _isPaused = false;
};
