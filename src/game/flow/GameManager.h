#pragma once
// Plays one level: on the first tap the birds come to the slingshot one after the other; the
// slingshot takes the pointer while a bird is pulled and thrown; the camera follows it; once
// the scene has settled more than 7 seconds after the release, the camera returns and the
// level is won, lost or goes on with the next bird. A pig that dies later (while the next
// bird comes or waits) still wins the level, at the first still frame with no pig left.
// Lives on the game controller's object, which enables it while a level is played.
#include <vector>

#include "game/physics/BirdManager.h"
#include "game/state/PlayState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"

class Level;
class SlingShot;

class GameManager : public Behaviour {
 public:
  static constexpr const char* ClassName = "GameManager";
  using Base = Behaviour;

  // Seconds after the release before a settled scene ends the throw (strictly more).
  static constexpr float SettleTime = 7.0f;
  // Squared speed, in (units per second) squared, at or above which a body still moves.
  static constexpr float MinVelocity = 0.05f;
  // The camera comes back this long after the settle decision, in seconds.
  static constexpr float CameraReturnDelay = 1.0f;
  // The camera's way back takes a second per this many units.
  static constexpr float CameraReturnSpeed = 10.0f;

  static GameState CurrentGameState() { return PlayState::Current(); }

  void StartGame();
  void EndGame();
  void AnimateBirdToSlingshot();
  void OnBirdAnimated();
  void Slingshot_BirdThrown(SlingShot& sender);
  void AnimateCameraToStartPosition();
  void OnCameraMoved();
  static bool AllPigsDestroyed();
  static bool BricksBirdsPigsStoppedMoving();
  // The Level component of the level being played, or null (one error line) when there is none.
  Level* GetCurrentLevel() const;
  // The birds `level` gives, as the bird manager takes them.
  static BirdManager::Roster LevelBirds(const Level& level);
  // How many birds that is, counted without building the list (asked after every throw).
  static int32_t LevelBirdCount(const Level& level);
  int CurrentBirdIndex() const { return _currentBirdIndex; }
  // The birds used so far: those before the current one, and the current one once thrown
  // (it flies, or the camera is on its way back after it).
  int BirdsThrown() const;

  void OnUpdate() override;

  static void Describe(ClassBuilder<GameManager>& c) {
    c.Method("StartGame", &GameManager::StartGame)
        .Method("EndGame", &GameManager::EndGame)
        .Method("AnimateBirdToSlingshot", &GameManager::AnimateBirdToSlingshot)
        .Method("OnBirdAnimated", &GameManager::OnBirdAnimated)
        .Method("AnimateCameraToStartPosition", &GameManager::AnimateCameraToStartPosition)
        .Method("OnCameraMoved", &GameManager::OnCameraMoved);
  }

 private:
  static void SetState(GameState state);
  SceneObject* CurrentBird() const;
  static bool CurrentBirdThrown();
  // The win that comes without a throw's end: no pig left and nothing moving.
  void WinIfNoPigLeft();

  int32_t _currentBirdIndex = 0;
  Event<SlingShot&>::Token _thrownToken;
  void ReserveForPlay(const SceneObject& level);

  // Reused by the settle test so that it does not allocate once warm.
  static inline std::vector<SceneObject*> _scan;
  static inline std::vector<SceneObject*> _tagged;
};
