#include "game/GameClasses.h"

#include "game/camera/BackgroundController.h"
#include "game/camera/CameraController.h"
#include "game/camera/ParallaxScrolling.h"
#include "game/camera/VisibleColliders.h"
#include "game/editor/LevelEditor.h"
#include "game/flow/BirdIntroduction.h"
#include "game/flow/CommunityPanel.h"
#include "game/flow/FadePanel.h"
#include "game/flow/FirstThrowHint.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/KeyControls.h"
#include "game/flow/Leaderboard.h"
#include "game/flow/Level.h"
#include "game/flow/LevelButton.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelSharing.h"
#include "game/flow/MuteSwitch.h"
#include "game/flow/MyLevels.h"
#include "game/flow/MyLevelsMap.h"
#include "game/flow/OnlineScore.h"
#include "game/flow/SettingsScreen.h"
#include "game/flow/Tutorial.h"
#include "game/flow/UnlockLevels.h"
#include "game/flow/WinPanel.h"
#include "game/meme/MlgAnim.h"
#include "game/meme/MlgEffect.h"
#include "game/meme/MlgFakeTargets.h"
#include "game/meme/MlgManager.h"
#include "game/meme/MlgMasterRace.h"
#include "game/meme/MlgText.h"
#include "game/physics/Bird.h"
#include "game/physics/BirdManager.h"
#include "game/physics/Destroyer.h"
#include "game/physics/Explosion.h"
#include "game/physics/Health.h"
#include "game/physics/HitSounds.h"
#include "game/physics/JointLine.h"
#include "game/physics/SlingShot.h"
#include "game/state/ScoreKeeper.h"
#include "platform/animation/Animation.h"
#include "platform/physics2d/Physics2DClasses.h"
#include "platform/render/RenderClasses.h"
#include "platform/ui/UISystem.h"
#include "utils/UtilsClasses.h"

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
  ClassRegistry::Of<JointLine>();
  ClassRegistry::Of<Level>();
  ClassRegistry::Of<LevelButton>();
  ClassRegistry::Of<LevelEditor>();
  ClassRegistry::Of<LevelManager>();
  ClassRegistry::Of<Leaderboard>();
  ClassRegistry::Of<LevelSharing>();
  ClassRegistry::Of<CommunityPanel>();
  ClassRegistry::Of<MyLevels>();
  ClassRegistry::Of<MyLevelsMap>();
  ClassRegistry::Of<FadePanel>();
  ClassRegistry::Of<BirdIntroduction>();
  ClassRegistry::Of<FirstThrowHint>();
  ClassRegistry::Of<Tutorial>();
  ClassRegistry::Of<KeyControls>();
  ClassRegistry::Of<MuteSwitch>();
  ClassRegistry::Of<SettingsScreen>();
  ClassRegistry::Of<UnlockLevels>();
  ClassRegistry::Of<ScoreKeeper>();
  ClassRegistry::Of<OnlineScore>();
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
