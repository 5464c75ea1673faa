#include "game/flow/LevelButton.h"

#include <cmath>

#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "utils/AudioUtility.h"

namespace {
// Swings a second; they fade out over the shake.
constexpr float ShakesPerSecond = 9.0f;
}

void LevelButton::Describe(ClassBuilder<LevelButton>& c) {
  c.Requires<Button>()
      .Field("Stars", &LevelButton::Stars)
      .Field("Lock", &LevelButton::Lock)
      .Field("StarSprite", &LevelButton::StarSprite)
      .Field("EmptyStarSprite", &LevelButton::EmptyStarSprite)
      .Field("LockedSound", &LevelButton::LockedSound)
      .Field("ShakeTime", &LevelButton::ShakeTime)
      .Field("ShakeWidth", &LevelButton::ShakeWidth)
      .Method("SelectLevel", &LevelButton::SelectLevel)
      .Method("Refuse", &LevelButton::Refuse);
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
  // Episode starts are 1, 26, 51 and so on up to the number of levels; they open whatever
  // IsLevelLocked said.
  for (int first = 1; first <= levels->GetNumberOfLevels(); first += LevelManager::EpisodeLevels)
    if (first == _level) interactable = true;
  if (Button* button = _btn.Get()) button->Interactable = interactable;

  if (SceneObject* lock = Lock.Get()) lock->SetActive(!interactable);
  const int stars = LevelManager::StarsOf(_level);
  for (size_t i = 0; i < Stars.size(); ++i) {
    Image* star = Stars[i].Get();
    if (!star) continue;
    star->Owner().SetActive(interactable);
    star->Sprite = static_cast<int>(i) < stars ? StarSprite : EmptyStarSprite;
  }
}

// A shake cut short by hiding the button is undone here, or the button would be left off its
// place.
void LevelButton::OnDisable() { StopShaking(); }

void LevelButton::SelectLevel() {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->SelectLevel(_level);
    return;
  }
  Log::Error("LEVELS: [" + LogName() + "] there is no LevelManager to select level " + std::to_string(_level));
}

void LevelButton::Refuse() {
  if (AudioUtility* audio = AudioUtility::Instance(); audio && !LockedSound.Empty()) audio->PlayClip(LockedSound, false);
  // A second click during a shake restarts the countdown but keeps _offset, so the next move still
  // starts from where the button really is.
  _shakeLeft = ShakeTime;
}

void LevelButton::OnUpdate() {
  if (_shakeLeft <= 0) return;
  _shakeLeft -= Time::RealDeltaTime();
  if (_shakeLeft <= 0) {
    StopShaking();
    return;
  }
  const float done = ShakeTime - _shakeLeft;
  // The sine gives the wanted distance from the resting place, and MoveBy adds, so the distance
  // already moved is taken off. With the default width of 14, the swing halfway through is at most
  // 7. A ShakeTime of 0 never gets as far as this division.
  MoveBy(ShakeWidth * (_shakeLeft / ShakeTime) * std::sin(2 * Pi * ShakesPerSecond * done) - _offset);
}

void LevelButton::MoveBy(float dx) {
  // The button and its picture sit on one object and move together; what lies on them
  // (label, stars, lock) is placed from them and follows.
  for (size_t i = 0; i < Owner().ComponentCount(); ++i)
    if (auto* e = dynamic_cast<UIElement*>(Owner().ComponentAt(i))) e->Position.x += dx;
  _offset += dx;
}

void LevelButton::StopShaking() {
  MoveBy(-_offset);
  _offset = 0;
  _shakeLeft = 0;
}
