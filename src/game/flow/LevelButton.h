#pragma once
// A level-select button on an episode map, named by the number of the level it opens. Its
// enabled state is worked out each time it is shown: the first level of every episode is
// always open, any other needs the level before it won. An open level shows the stars of its
// best win; a locked one shows its lock, and a click on it shakes the button with a sound.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class Button;
class Image;

class LevelButton : public Behaviour {
 public:
  static constexpr const char* ClassName = "LevelButton";
  using Base = Behaviour;

  std::vector<Ref<Image>> Stars;  // the first, second and third star; may be empty
  Ref<SceneObject> Lock;          // shown while the level is locked; may be unset
  Sprite StarSprite;
  Sprite EmptyStarSprite;
  AudioClip LockedSound;     // played when a locked level is clicked
  float ShakeTime = 0.35f;   // seconds, on real time
  float ShakeWidth = 14.0f;  // canvas units either way

  // Bound to the button's click.
  void SelectLevel();
  // Bound to a click while the level is locked: the button shakes and the sound plays.
  void Refuse();

  int LevelNumber() const { return _level; }
  bool Shaking() const { return _shakeLeft > 0; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

  static void Describe(ClassBuilder<LevelButton>& c);

 private:
  void StopShaking();
  void MoveBy(float dx);

  Ref<Button> _btn;
  int _level = 0;
  float _shakeLeft = 0;
  float _offset = 0;  // how far the shake has moved the button from its place
};
