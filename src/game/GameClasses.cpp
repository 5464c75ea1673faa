/*
 * Enters the game's component classes in ClassRegistry, partly through five group functions and
 * then class by class. RegisterGameClasses has no conditions and returns nothing, so a single call
 * covers the whole list. Each class is named as a template argument, which is why its header is
 * included here rather than forward declared.
 */
#include "GameClasses.h"

#include "Animation.h"
#include "BackgroundController.h"
#include "Bird.h"
#include "BirdManager.h"
#include "CameraController.h"
#include "Destroyer.h"
#include "Explosion.h"
#include "FadePanel.h"
#include "FirstThrowHint.h"
#include "GameController.h"
#include "GameManager.h"
#include "Health.h"
#include "HitSounds.h"
#include "KeyControls.h"
#include "Level.h"
#include "LevelButton.h"
#include "LevelEditor.h"
#include "LevelManager.h"
#include "MlgAnim.h"
#include "MlgEffect.h"
#include "MlgFakeTargets.h"
#include "MlgManager.h"
#include "MlgMasterRace.h"
#include "MlgText.h"
#include "MuteSwitch.h"
#include "MyLevels.h"
#include "MyLevelsMap.h"
#include "ParallaxScrolling.h"
#include "Physics2DClasses.h"
#include "RenderClasses.h"
#include "ScoreKeeper.h"
#include "SlingShot.h"
#include "Tutorial.h"
#include "UISystem.h"
#include "UnlockLevels.h"
#include "UtilsClasses.h"
#include "VisibleColliders.h"
#include "WinPanel.h"

// A new component outside the five groups needs two additions here: its header above and its own
// ClassRegistry::Of line. The class supplies what describes it, as BackgroundController does with
// its ClassName, Base and Describe, so nothing about its fields is repeated in this list.
void RegisterGameClasses() {
  RegisterUtilsClasses();
  RegisterPhysics2DClasses();
  RegisterRenderClasses();
  RegisterUIClasses();
  RegisterAnimationClasses();
  ClassRegistry::Of<Bird>();
  ClassRegistry::Of<BirdManager>();
  ClassRegistry::Of<CameraController>();
  ClassRegistry::Of<Destroyer>();
  ClassRegistry::Of<Explosion>();
  ClassRegistry::Of<GameController>();
  ClassRegistry::Of<GameManager>();
  ClassRegistry::Of<Health>();
  ClassRegistry::Of<HitSounds>();
  ClassRegistry::Of<Level>();
  ClassRegistry::Of<LevelButton>();
  ClassRegistry::Of<LevelEditor>();
  ClassRegistry::Of<LevelManager>();
  ClassRegistry::Of<MyLevels>();
  ClassRegistry::Of<MyLevelsMap>();
  ClassRegistry::Of<FadePanel>();
  ClassRegistry::Of<FirstThrowHint>();
  ClassRegistry::Of<Tutorial>();
  ClassRegistry::Of<KeyControls>();
  ClassRegistry::Of<MuteSwitch>();
  ClassRegistry::Of<UnlockLevels>();
  ClassRegistry::Of<ScoreKeeper>();
  ClassRegistry::Of<WinPanel>();
  ClassRegistry::Of<MlgManager>();
  ClassRegistry::Of<MlgAnim>();
  ClassRegistry::Of<MlgEffect>();
  ClassRegistry::Of<MlgText>();
  ClassRegistry::Of<MlgMasterRace>();
  ClassRegistry::Of<MlgFakeTargets>();
  ClassRegistry::Of<BackgroundController>();
  ClassRegistry::Of<ParallaxScrolling>();
  ClassRegistry::Of<SlingShot>();
  ClassRegistry::Of<VisibleColliders>();
}
