#include "GameController.h"

#include "SceneObject.h"

void GameController::OnCreate() { _instance = Ref<GameController>(this); }

void GameController::Pause() {
  ShowPauseBtn(false);
  _isPaused = true;
}

void GameController::UnPause() {
  ShowPauseBtn(true);
  _isPaused = false;
}

void GameController::ShowPauseBtn(bool show) {
  if (SceneObject* button = PauseBtn.Get()) button->SetActive(show);
}

// Filled in with the rest of the controller's flow (screens, game start, caption, music, background).
void GameController::OpenLevel() {}
