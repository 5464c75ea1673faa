#include "game/flow/KeyControls.h"

#include "ads/AdManager.h"
#include "game/flow/FadePanel.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SettingsScreen.h"
#include "game/physics/PadAim.h"
#include "game/state/PlayState.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UIFocus.h"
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

bool KeyControls::LevelInPlay() {
  const GameController* game = GameController::Instance();
  if (!game || !Shown(game->GameView) || PlayState::Paused() || AdManager::AdvertOnScreen()) return false;
  const GameState state = PlayState::Current();
  return state == GameState::Start || state == GameState::BirdMovingToSlingshot || state == GameState::Playing;
}

void KeyControls::StartPressed() {
  GameController* game = GameController::Instance();
  if (!game) return;
  if (game->IsPaused()) game->UnPause();
  else if (Shown(game->PauseBtn) && !Shown(game->PauseView)) game->Pause();
}

void KeyControls::OnUpdate() {
  // Decided for the next frame's focus, which reads its input before the game does.
  const bool inPlay = LevelInPlay();
  if (UIFocus* focus = UIFocus::Find()) focus->SetSuspended(inPlay);
  if (AdManager::AdvertOnScreen()) return;
  if (Input::MuteKeyPressed()) AudioUtility::ToggleMute();
  if (Input::PauseKeyPressed() || Input::PadButtonPressed(PadButton::B) || Input::PadButtonPressed(PadButton::Back)) Back();
  if (Input::PadButtonPressed(PadButton::Start)) StartPressed();
  // The action button starts a level's play as a tap does, unless it just chose a button.
  if (inPlay && PlayState::Current() == GameState::Start && PadAim::ActionReleased() && !UIFocus::ChoseThisFrame())
    if (GameManager* manager = Host::Current().FindObjectOfType<GameManager>(); manager && manager->Enabled())
      manager->AnimateBirdToSlingshot();
}
