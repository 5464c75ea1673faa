// The validator's plays of one level: a plan of throws played through a ScriptedPlayer, the
// level left alone for the settling check, and the counts of levels.
#include "app/LevelValidator.h"

#include <algorithm>

#include "app/GameApp.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MyLevels.h"
#include "game/physics/Bird.h"
#include "game/physics/BirdManager.h"
#include "game/physics/Health.h"
#include "game/physics/SlingShot.h"
#include "platform/core/Log.h"

namespace {
// Game time a throw may take from its release to the next bird or the level's end: the
// settle rule alone waits 7 s, the camera's return and the next bird's walk add a few.
constexpr double ThrowSeconds = 40;
// Game time to wait for a bird to reach the slingshot.
constexpr double BirdSeconds = 15;
// Frames between taps that should bring the first bird: the confirmation panel may still be
// fading out over the field, and a tap on it does not count.
constexpr uint64_t RetapFrames = 10;
// Frames from the press on the bird until it must be flying: the press, the drag and the
// release take four, and the slingshot lets go within three more.
constexpr uint64_t PullFrames = 6;

// A plan played in the level on screen. After every frame it looks whether the level has
// ended, and counts the pigs left while it has not (the end takes the level's content away).
class PlanPlay {
 public:
  PlanPlay(ScriptedPlayer& player, const std::vector<LevelValidator::Throw>& plan, std::vector<std::string>* birdTypes);
  LevelValidator::Outcome Run();

 private:
  // False once the level has ended (the outcome says how) or there is no game to look at.
  bool Look();
  // Until the level waits for the tap that brings its first bird, which it then gives.
  bool Open();
  void ReadLevel();
  // Pulls and lets go; until the bird flies.
  bool Throw(const LevelValidator::Throw& t);
  // Until the next bird waits, with the throw's one tap in flight (`tapFrames` after it
  // left; -1: none).
  bool Fly(int tapFrames);

  ScriptedPlayer& _player;
  const std::vector<LevelValidator::Throw>& _plan;
  std::vector<std::string>* _birdTypes;
  LevelValidator::Outcome _out;
  int _level = 0;  // for the log
  uint64_t _throwFrames, _birdFrames;
  std::vector<SceneObject*> _pigs;
};

PlanPlay::PlanPlay(ScriptedPlayer& player, const std::vector<LevelValidator::Throw>& plan,
                   std::vector<std::string>* birdTypes)
    : _player(player),
      _plan(plan),
      _birdTypes(birdTypes),
      _level(LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : 0),
      _throwFrames(static_cast<uint64_t>(ThrowSeconds / player.App().Options().dt)),
      _birdFrames(static_cast<uint64_t>(BirdSeconds / player.App().Options().dt)) {}

LevelValidator::Outcome PlanPlay::Run() {
  _player.Watch([this] { return Look(); });
  // The bird after a throw is pulled a frame after it is seen waiting, the first at once.
  bool played = Open() && _player.WaitForBird(_birdFrames, RetapFrames);
  for (size_t i = 0; played && i < _plan.size(); ++i)
    played = (i == 0 || _player.WaitForBird(_birdFrames, RetapFrames)) && _player.Step(_plan[i].WaitFrames) &&
             Throw(_plan[i]) && Fly(_plan[i].TapFrames);
  _player.Watch({});
  if (!played && !_out.Ended) _out.Stuck = true;
  return _out;
}

bool PlanPlay::Look() {
  const GameController* controller = GameController::Instance();
  if (!controller) return false;
  if (ScriptedPlayer::Shown(controller->WinView) || ScriptedPlayer::Shown(controller->LoseView)) {
    _out.Ended = true;
    _out.Won = ScriptedPlayer::Shown(controller->WinView);
    if (_out.Won) {
      _out.PigsLeft = 0;
      _out.PigHealthLeft = 0;
      _out.Score = controller->LastScore();
    }
    return false;
  }
  _player.App().GetHost().FindAllWithTag("Pig", _pigs);
  _out.PigsLeft = static_cast<int>(_pigs.size());
  _out.PigHealthLeft = 0;
  for (const SceneObject* p : _pigs)
    if (const Health* h = p->GetComponent<Health>()) _out.PigHealthLeft += std::max(0.0f, h->StartHealth);
  return true;
}

bool PlanPlay::Open() {
  // --level opens the level in the second frame.
  auto opened = [](uint64_t f) { return GameManager::CurrentGameState() == GameState::Start && f > 2; };
  if (!_player.WaitUntil(_birdFrames, opened)) return false;
  ReadLevel();
  _player.Tap();
  return true;
}

void PlanPlay::ReadLevel() {
  if (const SlingShot* s = SlingShot::Instance()) _out.MaxPull = s->MaxPull;
  if (const LevelManager* levels = LevelManager::Instance())
    if (const SceneObject* o = levels->GetCurrentLevel())
      if (const Level* l = o->GetComponent<Level>()) {
        _out.TwoStarScore = l->TwoStarScore;
        _out.ThreeStarScore = l->ThreeStarScore;
      }
  if (!_birdTypes) return;
  _birdTypes->clear();
  if (BirdManager* birds = BirdManager::Instance())
    for (const Ref<SceneObject>& b : birds->GetCurrentLevelBirds())
      if (const Bird* bird = b.Get() ? b.Get()->GetComponent<Bird>() : nullptr)
        _birdTypes->push_back(EnumNames<BirdType>::Names[static_cast<int>(bird->Type)]);
}

bool PlanPlay::Throw(const LevelValidator::Throw& t) {
  if (!_player.Pull(t.Pull, t.DragFrames)) return false;
  // Held at full stretch: the drag's input is stepped through before the release is queued.
  if (t.HoldFrames > 0 && !_player.Step(t.DragFrames + 1 + t.HoldFrames)) return false;
  _player.Release();
  // A slower drag takes its frames more before the release.
  const uint64_t limit = PullFrames + static_cast<uint64_t>(std::max(0, t.DragFrames - ScriptedPlayer::DragFrames));
  const bool flies = _player.WaitUntil(limit, [&](uint64_t f) {
    if (!_player.Busy() && SlingShot::Instance()->SlingshotState == SlingshotState::BirdFlying) return true;
    if (f > limit) Log::Error("VALIDATOR: [level " + std::to_string(_level) + "] the pull did not take the bird");
    return false;
  });
  if (flies) ++_out.Thrown;
  return flies;
}

bool PlanPlay::Fly(int tapFrames) {
  return _player.WaitUntil(_throwFrames, [&](uint64_t f) {
    if (tapFrames >= 0 && f == static_cast<uint64_t>(tapFrames)) _player.Tap();
    return _player.BirdWaiting();
  });
}
}  // namespace

LevelValidator::Outcome LevelValidator::Play(int level, const std::vector<Throw>& plan,
                                             std::vector<std::string>* birdTypes, const AppOptions* options,
                                             const AfterPlay& then) {
  ++_attempts;
  if (!_budgets.empty() && _budgets.back() > 0) --_budgets.back();
  AppOptions o = options ? *options : _base;
  o.headless = true;
  o.level = level;
  o.input.clear();
  o.trace.clear();
  Outcome out;
  {
    GameApp app(o);
    std::string error;
    if (app.Start(error)) {
      ScriptedPlayer player(app);
      out = PlayIn(player, plan, birdTypes);
      if (then) then(app, out);
    } else {
      out.Stuck = true;
    }
  }
  Reported();
  return out;
}

LevelValidator::Outcome LevelValidator::PlayIn(ScriptedPlayer& player, const std::vector<Throw>& plan,
                                               std::vector<std::string>* birdTypes) {
  return PlanPlay(player, plan, birdTypes).Run();
}

LevelValidator::Settling LevelValidator::Settle(int level, double seconds) {
  AppOptions o = _base;
  o.headless = true;
  o.level = level;
  o.input.clear();
  o.trace.clear();
  Settling out;
  out.Level = level;
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return out;
  Host& host = app.GetHost();
  // The level is open and waits for the first tap once the game has started.
  for (int frame = 0; frame < 600 && !(GameManager::CurrentGameState() == GameState::Start && frame > 2); ++frame)
    if (!app.StepFrame()) return out;
  std::vector<SceneObject*> pieces, found;
  for (const char* tag : {"Brick", "Pig"}) {
    host.FindAllWithTag(tag, found);
    pieces.insert(pieces.end(), found.begin(), found.end());
  }
  std::vector<Vec3> start;
  for (const SceneObject* p : pieces) start.push_back(p->Position());
  const uint64_t frames = static_cast<uint64_t>(seconds / o.dt + 0.5);
  for (uint64_t f = 0; f < frames; ++f)
    if (!app.StepFrame()) return out;
  out.Pieces = static_cast<int>(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const SceneObject* p = pieces[i];
    if (!p->ActiveInHierarchy()) ++out.Broken;
    const float moved = (p->Position() - start[i]).Magnitude();
    if (moved > out.MostMoved) out.MostMoved = moved, out.Mover = p->Name();
  }
  out.Ran = true;
  return out;
}

int LevelValidator::LevelCount() {
  AppOptions o = _base;
  o.headless = true;
  o.level = 0;
  o.levelFile.clear();  // the scene's levels only
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return -1;
  app.StepFrame();
  const LevelManager* levels = LevelManager::Instance();
  return levels ? levels->GetNumberOfLevels() : -1;
}

int LevelValidator::LevelFileNumber() {
  AppOptions o = _base;
  o.headless = true;
  o.level = 0;
  std::string levelFile;
  std::swap(levelFile, o.levelFile);
  GameApp app(o);
  std::string error;
  if (!app.Start(error)) return 0;
  MyLevels* mine = MyLevels::Instance();
  if (!mine) {
    Log::Error("APP: --level-file " + levelFile + ": the scene " + o.scene + " has no place for levels of your own");
    return 0;
  }
  return mine->AddFile(levelFile);
}
