#include "game/flow/KeyControls.h"

#include "ads/AdManager.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SettingsScreen.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "utils/AudioUtility.h"

namespace {
bool Shown(const Ref<SceneObject>& object) {
  const SceneObject* o = object.Get();
  return o && o->ActiveInHierarchy();
}
}  // namespace

bool KeyControls::Back() {
  if (SceneObject* tutorial = Tutorial.Get(); tutorial && tutorial->ActiveInHierarchy()) {
    tutorial->SetActive(false);
    return true;
  }
  // The settings and the first-start notice lie over every other screen.
  if (SettingsScreen* settings = SettingsScreen::Instance(); settings && settings->Back()) return true;
  bool done = false;
  BackPressed().Raise(done);
  if (done) return true;
  LevelManager* levels = LevelManager::Instance();
  if (const FadePanel* confirm = levels ? levels->ConfirmationView.Get() : nullptr;
      confirm && confirm->Owner().ActiveInHierarchy() && confirm->CurrentClip() != confirm->HideAnimName) {
    levels->CloseView();
    return true;
  }
  GameController* game = GameController::Instance();
  if (!game) return false;
  if (game->IsPaused()) {
    game->UnPause();
    return true;
  }
  // Only while the pause button is there (not with a bird in flight), and not while the panel
  // is still fading out: showing it then would leave the game paused with no panel.
  if (Shown(game->PauseBtn) && !Shown(game->PauseView)) {
    game->Pause();
    return true;
  }
  if (Shown(game->MapReturnBtn)) {
    game->ReturnHome();
    return true;
  }
  return false;
}

void KeyControls::OnUpdate() {
  if (AdManager::AdvertOnScreen()) return;
  if (Input::MuteKeyPressed()) AudioUtility::ToggleMute();
  if (Input::PauseKeyPressed()) Back();
}
