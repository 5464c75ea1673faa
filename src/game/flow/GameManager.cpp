#include "game/flow/GameManager.h"

#include <algorithm>
#include <string_view>

#include "game/camera/CameraController.h"
#include "game/flow/GameController.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/physics/BirdManager.h"
#include "game/physics/Explosion.h"
#include "game/physics/Health.h"
#include "game/physics/SlingShot.h"
#include "game/state/ScoreKeeper.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/input/ReplayRecorder.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "utils/ExtensionMethods.h"

void GameManager::SetState(GameState state) {
  PlayState::SetCurrent(state);
  Trace::Event("state", {{"machine", "game"}, {"state", EnumNames<GameState>::Names[static_cast<int>(state)]}});
}

Level* GameManager::GetCurrentLevel() const {
  LevelManager* levels = LevelManager::Instance();
  SceneObject* level = levels ? levels->GetCurrentLevel() : nullptr;
  Level* component = level ? level->GetComponent<Level>() : nullptr;
  if (!component) Log::Error("GAME: [" + Owner().Path() + "] there is no current level to play");
  return component;
}

namespace {
// The level's bird kinds and the manager's templates name the same birds in the same order.
constexpr bool SameBirds() {
  if (std::size(EnumNames<BirdKind>::Names) != std::size(BirdManager::BirdTemplates)) return false;
  for (size_t i = 0; i < std::size(BirdManager::BirdTemplates); ++i)
    if (std::string_view(EnumNames<BirdKind>::Names[i]) != BirdManager::BirdTemplates[i]) return false;
  return true;
}
static_assert(SameBirds());

// The roster's counts of each kind alone, its order empty.
BirdManager::Roster LevelBirdCounts(const Level& level) {
  BirdManager::Roster roster;
  roster.Counts = {level.MtnDews, level.Sanics, level.Nukes, level.Doritos};
  return roster;
}
}  // namespace

BirdManager::Roster GameManager::LevelBirds(const Level& level) {
  BirdManager::Roster roster = LevelBirdCounts(level);
  for (BirdKind kind : level.Birds) roster.Order.push_back(static_cast<size_t>(kind));
  return roster;
}

int32_t GameManager::LevelBirdCount(const Level& level) {
  // A list of kinds, when the level gives one, is the roster's order and so its count.
  return level.Birds.empty() ? BirdManager::GetLevelBirdCount(LevelBirdCounts(level))
                             : static_cast<int32_t>(level.Birds.size());
}

SceneObject* GameManager::CurrentBird() const {
  BirdManager* birds = BirdManager::Instance();
  if (!birds) return nullptr;
  auto& list = birds->GetCurrentLevelBirds();
  // A level without birds starts at index 0 with an empty list. This test then gives null, and
  // AnimateBirdToSlingshot ends the level as lost.
  if (_currentBirdIndex < 0 || _currentBirdIndex >= static_cast<int32_t>(list.size())) return nullptr;
  return list[_currentBirdIndex].Get();
}

void GameManager::StartGame() {
  SetState(GameState::Start);
  SlingShot* slingshot = SlingShot::Instance();
  if (slingshot) {
    slingshot->SlingshotState = SlingshotState::Idle;
    slingshot->SetEnabled(false);
    // Once however often levels are opened: one throw, one camera follow.
    slingshot->BirdThrown.Unsubscribe(_thrownToken);
    _thrownToken = slingshot->BirdThrown.Subscribe([this](SlingShot& s) { Slingshot_BirdThrown(s); });
  }
  _currentBirdIndex = 0;
  Level* level = GetCurrentLevel();
  if (BirdManager* birds = BirdManager::Instance(); birds && level) birds->InstantiateBirds(LevelBirds(*level));
  if (level) ReserveForPlay(level->Owner());
}

void GameManager::ReserveForPlay(const SceneObject& level) {
  // Room made at the opening for what play may need at most, so that play itself takes no
  // memory: a score figure for every piece, and the settle scan's lists for every piece and bird.
  static std::vector<Health*> pieces;
  level.GetComponentsInChildren(pieces, true);  // those hanging or hidden until later too
  Health::ReserveScoreTexts(static_cast<int>(pieces.size()));
  Host& host = Host::Current();
  host.FindAllWithTag("Pig", _tagged);
  size_t tagged = _tagged.size();
  host.FindAllWithTag("Brick", _tagged);
  tagged += _tagged.size();
  BirdManager* birds = BirdManager::Instance();
  const size_t most = std::max(tagged, pieces.size()) + (birds ? birds->GetCurrentLevelBirds().size() : 0);
  _scan.reserve(most);
  _tagged.reserve(most);
  if (Explosion* explosion = Explosion::Instance()) explosion->ReserveHits();
}

void GameManager::EndGame() {
  if (BirdManager* birds = BirdManager::Instance()) {
    // A retry takes the same copies from the pool in the same frame, so a bird still on its
    // way to the slingshot would come back moving and its tween would carry it there.
    for (const Ref<SceneObject>& bird : birds->GetCurrentLevelBirds()) Tween::Stop(bird.Get());
    birds->DeactivateAll();
  }
  // A camera return or bird arrival still under way belongs to the level just left; it must
  // not reach into the next one.
  CancelInvoke();
  if (Camera* camera = Camera::Main()) Tween::Stop(&camera->Owner());
  SetEnabled(false);
}

void GameManager::OnUpdate() {
  switch (CurrentGameState()) {
    case GameState::Start:
      if (Input::PointerReleased() && !Input::IsPointerOverUI()) AnimateBirdToSlingshot();
      break;
    case GameState::BirdMovingToSlingshot:
      // After a throw the camera's arrival decides; while the next bird comes, a pig may die.
      if (!CurrentBirdThrown()) WinIfNoPigLeft();
      break;
    case GameState::Playing: {
      SlingShot* slingshot = SlingShot::Instance();
      if (!slingshot || slingshot->SlingshotState != SlingshotState::BirdFlying) {
        WinIfNoPigLeft();
        break;
      }
      if (!BricksBirdsPigsStoppedMoving()) break;
      if (Time::SinceStart() - slingshot->TimeSinceThrown > SettleTime) {
        slingshot->SetEnabled(false);
        ExtensionMethods::Invoke(this, &GameManager::AnimateCameraToStartPosition, CameraReturnDelay);
        SetState(GameState::BirdMovingToSlingshot);
      }
      break;
    }
    case GameState::Won:
      if (GameController* gc = GameController::Instance()) gc->Win();
      break;
    case GameState::Lost:
      if (GameController* gc = GameController::Instance()) gc->Lose();
      break;
  }
}

void GameManager::AnimateBirdToSlingshot() {
  // Leaving Start at once keeps a further tap from beginning a second move while the bird is on
  // its way.
  SetState(GameState::BirdMovingToSlingshot);
  SceneObject* bird = CurrentBird();
  SlingShot* slingshot = SlingShot::Instance();
  SceneObject* wait = slingshot ? slingshot->BirdWaitPosition.Get() : nullptr;
  if (!bird || !wait) {
    // A level without birds (or without a slingshot) cannot be played: it ends as lost.
    Log::Error("GAME: [" + Owner().Path() + "] no bird " + std::to_string(_currentBirdIndex + 1) +
               (wait ? " to bring to the slingshot" : " can be thrown: the slingshot has no wait position") +
               "; the level ends");
    SetState(GameState::Lost);
    return;
  }
  Vec3 b = bird->Position(), w = wait->Position();
  // The time is half the distance, so a farther bird travels longer: offsets of 6 and 8 are halved
  // to 3 and 4, which gives 5.
  float time = Vec2((b.x - w.x) / 2, (b.y - w.y) / 2).Magnitude();
  Tween::MoveTo(bird, w, time, "easeInOutExpo", &Owner(), "OnBirdAnimated");
}

void GameManager::OnBirdAnimated() {
  SetState(GameState::Playing);
  SlingShot* slingshot = SlingShot::Instance();
  if (!slingshot) return;
  slingshot->SetEnabled(true);
  slingshot->BirdToThrow = Ref<SceneObject>(CurrentBird());
}

void GameManager::Slingshot_BirdThrown(SlingShot&) {
  // No pausing with a bird in flight; OnCameraMoved shows the button again for the next one.
  if (GameController* gc = GameController::Instance()) gc->ShowPauseBtn(false);
  if (ReplayRecorder* recorder = ReplayRecorder::Find()) recorder->MarkThrow();
  // The score counts from the level's first throw; later throws leave it counting.
  if (ScoreKeeper* score = ScoreKeeper::Instance()) score->StartCounting();
  CameraController* camera = CameraController::Instance();
  if (!camera) return;
  camera->BirdToFollow = Ref<SceneObject>(CurrentBird());
  camera->IsFollowing = true;
}

void GameManager::AnimateCameraToStartPosition() {
  Camera* camera = Camera::Main();
  CameraController* controller = CameraController::Instance();
  if (!camera || !controller) {
    OnCameraMoved();  // nothing to move: decide at once
    return;
  }
  Vec3 c = camera->Owner().Position(), s = controller->StartingPosition;
  // Distance over speed, with depth left out: 6 across and 8 up make 10, which at a speed of 5
  // would take 2.
  float time = Vec2(c.x - s.x, c.y - s.y).Magnitude() / CameraReturnSpeed;
  Tween::MoveTo(&camera->Owner(), s, time, "easeInQuad", &Owner(), "OnCameraMoved");
}

void GameManager::OnCameraMoved() {
  if (CameraController* camera = CameraController::Instance()) camera->IsFollowing = false;
  if (AllPigsDestroyed()) {
    SetState(GameState::Won);
    return;
  }
  Level* level = GetCurrentLevel();
  BirdManager* birds = BirdManager::Instance();
  // A kind the pool lacks leaves the list shorter than the level's counts; its end is the end.
  const int count = level && birds ? std::min(LevelBirdCount(*level),
                                              static_cast<int32_t>(birds->GetCurrentLevelBirds().size()))
                                   : 0;
  if (_currentBirdIndex >= count - 1) {
    SetState(GameState::Lost);
    return;
  }
  if (SlingShot* slingshot = SlingShot::Instance()) slingshot->SlingshotState = SlingshotState::Idle;
  ++_currentBirdIndex;
  AnimateBirdToSlingshot();
  if (GameController* gc = GameController::Instance()) gc->ShowPauseBtn(true);
}

bool GameManager::CurrentBirdThrown() {
  // The slingshot flies its bird from the release until the throw has been decided.
  const SlingShot* slingshot = SlingShot::Instance();
  return slingshot && slingshot->SlingshotState == SlingshotState::BirdFlying;
}

int GameManager::BirdsThrown() const { return _currentBirdIndex + (CurrentBirdThrown() ? 1 : 0); }

void GameManager::WinIfNoPigLeft() {
  if (!AllPigsDestroyed() || !BricksBirdsPigsStoppedMoving()) return;
  // The bird coming or waiting stays where it is, unthrown, and counts for the bonus.
  Tween::Stop(CurrentBird());
  if (SlingShot* slingshot = SlingShot::Instance()) {
    slingshot->SetTrajectoryLineRenderesActive(false);  // a pull under way ends with the level
    slingshot->SetEnabled(false);
  }
  SetState(GameState::Won);
}

bool GameManager::AllPigsDestroyed() {
  // Only active objects are counted, so none counted means none left.
  const Host& host = Host::Current();
  return host.CountWithTag(host.FindTagId("Pig")) == 0;
}

bool GameManager::BricksBirdsPigsStoppedMoving() {
  Host& host = Host::Current();
  // A sleeping body stands still: when the 2D world can tell which bodies may move, only
  // those are looked at, with the same test the scan below makes of each.
  if (const Physics2D* world = Physics2D::Find())
    if (const std::vector<Rigidbody2D*>* moving = world->MovingBodies()) {
      const int pig = host.FindTagId("Pig"), brick = host.FindTagId("Brick");
      BirdManager* birds = BirdManager::Instance();
      for (Rigidbody2D* body : *moving) {
        SceneObject& o = body->Owner();
        // The scan below skips inactive objects and looks at the one body GetComponent returns, so
        // other bodies are passed over here to keep both ways in agreement.
        if (!o.ActiveInHierarchy() || o.GetComponent<Rigidbody2D>() != body) continue;
        const bool tagged = (o.TagId() == pig || o.TagId() == brick) && !o.IsDestroyed();
        const bool bird = birds && std::any_of(birds->GetCurrentLevelBirds().begin(), birds->GetCurrentLevelBirds().end(),
                                               [&o](const Ref<SceneObject>& b) { return b.Get() == &o; });
        // The limit is held against the squared speed: a speed of 0.5 is compared as 0.25.
        if ((tagged || bird) && body->Velocity().SqrMagnitude() >= MinVelocity) return false;
      }
      return true;
    }
  // Reached when there is no 2D world or it gives no list of moving bodies. Objects without a body
  // count as standing still, and so does an empty scan.
  _scan.clear();
  if (BirdManager* birds = BirdManager::Instance())
    for (const auto& bird : birds->GetCurrentLevelBirds())
      if (SceneObject* b = bird.Get()) _scan.push_back(b);
  host.FindAllWithTag("Pig", _tagged);
  _scan.insert(_scan.end(), _tagged.begin(), _tagged.end());
  host.FindAllWithTag("Brick", _tagged);
  _scan.insert(_scan.end(), _tagged.begin(), _tagged.end());
  for (SceneObject* o : _scan) {
    if (!o->ActiveInHierarchy()) continue;
    const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
    if (body && body->Velocity().SqrMagnitude() >= MinVelocity) return false;
  }
  return true;
}
