#include "game/flow/FirstThrowHint.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/physics/SlingShot.h"
#include "game/state/PlayState.h"

void FirstThrowHint::OnUpdate() {
  const LevelManager* levels = LevelManager::Instance();
  const SlingShot* slingshot = SlingShot::Instance();
  const GameState state = GameManager::CurrentGameState();
  // Paused, the panel and its dimming are what the player looks at.
  if (!levels || levels->CurrentLevel() != Level || PlayState::Paused()) {
    Show(false, false);
    return;
  }
  // The game starts every opening of the level in Start, and only then.
  if (state == GameState::Start) _thrown = false;
  if (slingshot && slingshot->SlingshotState == SlingshotState::BirdFlying) _thrown = true;
  const bool waiting = state == GameState::Playing && slingshot && slingshot->SlingshotState != SlingshotState::BirdFlying;
  Show(!_thrown && state == GameState::Start, !_thrown && waiting);
}

void FirstThrowHint::OnDisable() { Show(false, false); }

void FirstThrowHint::Show(bool tap, bool pull) {
  // An object is touched only when its own flag differs, so the call in each update does not set
  // the same state again.
  if (SceneObject* t = Tap.Get(); t && t->ActiveSelf() != tap) t->SetActive(tap);
  if (SceneObject* p = Pull.Get(); p && p->ActiveSelf() != pull) p->SetActive(pull);
}
