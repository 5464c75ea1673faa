#include "tools/soak/SoakPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/physics/SlingShot.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/ui/Widgets.h"
#include "utils/ObjectPooler.h"

namespace {
// Frames between two presses on the interface: panels fade in and out over a few frames, and
// a press on a fading panel does not count.
constexpr uint64_t ClickGap = 12;
// Game time in which something must change on screen or in the game; far beyond the 7 s
// settle rule, the camera's return and the advert that follows a level.
constexpr double StuckSeconds = 90;

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;  // 4 KiB pages on the machines we run on
}

// What keeps a level from settling: the bodies still moving, with where they are.
std::string MovingBodies() {
  std::string out;
  std::vector<SceneObject*> found;
  for (const char* tag : {"Bird", "Pig", "Brick"}) {
    Host::Current().FindAllWithTag(tag, found);
    for (const SceneObject* o : found) {
      const Rigidbody2D* body = o->GetComponent<Rigidbody2D>();
      if (!body || body->Velocity().SqrMagnitude() < GameManager::MinVelocity) continue;
      char line[160];
      std::snprintf(line, sizeof line, "; %s at (%.2f, %.2f) moving (%.2f, %.2f)", o->Path().c_str(), o->Position().x,
                    o->Position().y, body->Velocity().x, body->Velocity().y);
      out += line;
    }
  }
  return out;
}
}  // namespace

SoakPlayer::SoakPlayer(AppOptions options, uint64_t seed, int levels, int reportEvery)
    : _options(std::move(options)),
      _app(_options),
      _player(_app),
      _random(seed),
      _levels(levels),
      _reportEvery(reportEvery) {}

namespace {
const SceneObject* FindActiveBelow(const SceneObject& o, std::string_view name) {
  for (size_t i = 0; i < o.ChildCount(); ++i) {
    const SceneObject& child = *o.Child(i);
    if (!child.ActiveInHierarchy()) continue;
    if (child.Name() == name) return &child;
    if (const SceneObject* found = FindActiveBelow(child, name)) return found;
  }
  return nullptr;
}
}  // namespace

bool SoakPlayer::ClickIn(std::string_view view, std::string_view name) {
  const SceneObject* v = Host::Current().Find(view);
  const SceneObject* o = v ? FindActiveBelow(*v, name) : nullptr;
  return o && Click(o->Path());
}

bool SoakPlayer::Click(std::string_view path) {
  if (!_player.Click(path)) return false;
  _quietUntil = _player.Frames() + ClickGap;
  return true;
}

void SoakPlayer::OnScreens() {
  if (_player.Frames() < _quietUntil || _player.TakesClicks("HouseAdvert/Panel")) return;  // the advert closes itself headless
  if (_player.TakesClicks("Canvas/PauseView")) {
    if (ClickIn("Canvas/PauseView", "Leave")) ++_window.Leaves;
  } else if (_player.TakesClicks("Canvas/GameOver/Win")) {
    // Next opens the level after at once, so it counts as a level started; once enough
    // were, the map.
    if (_started < _levels && ClickIn("Canvas/GameOver/Win", "Next")) ++_started;
    else ClickIn("Canvas/GameOver/Win", "Map");
  } else if (_player.TakesClicks("Canvas/GameOver/Lose")) {
    // Most losses are retried, as players do; the rest go back to the map. Once enough
    // levels were started, none more is.
    if (_started < _levels && Chance(0.7)) {
      if (ClickIn("Canvas/GameOver/Lose", "Retry")) ++_started;
    } else {
      ClickIn("Canvas/GameOver/Lose", "Next");
    }
  } else if (_player.TakesClicks("Canvas/Confirm")) {
    if (_started < _levels && ClickIn("Canvas/Confirm", "Play")) ++_started;
  } else if (_player.TakesClicks("Canvas/StartView")) {
    Click("Canvas/StartView/Episode1");
  } else if (_player.TakesClicks("Canvas/Map1")) {
    std::vector<std::string> open;
    for (int level = 1; level <= 25; ++level) {
      const std::string path = "Canvas/Map1/" + std::to_string(level);
      const SceneObject* o = Host::Current().Find(path);
      const Button* b = o ? o->GetComponent<Button>() : nullptr;
      if (b && b->Interactable && o->ActiveInHierarchy()) open.push_back(path);
    }
    if (!open.empty()) Click(open[std::uniform_int_distribution<size_t>(0, open.size() - 1)(_random)]);
  } else if (_player.TakesClicks("Canvas/GameView") && GameManager::CurrentGameState() == GameState::Start) {
    _player.Tap();  // it brings the first bird
    _quietUntil = _player.Frames() + ClickGap;
  } else if (_player.BirdWaiting()) {
    OnBirdReady();
  }
}

void SoakPlayer::OnBirdReady() {
  // Now and then the player gives up on a level from the pause panel.
  if (Chance(0.04) && Click("Canvas/GameView/PauseBtn")) return;
  // Pulls from a little under the throw threshold (a bird that does not fly) to the
  // maximum, at angles from a flat shot to a high lob.
  const float length = Uniform(0.9f, 1.5f), angle = Uniform(-10.0f, 70.0f) * 3.14159265f / 180.0f;
  const Vec2 pull{-length * std::cos(angle), -length * std::sin(angle)};
  _tapAt = Chance(0.5) ? static_cast<int>(Uniform(5, 80)) : -1;
  _player.Pull(pull);
  _player.Release();
  _phase = Phase::Pull;
  _phaseFrame = _player.Frames();
}

bool SoakPlayer::Step() {
  const auto begin = std::chrono::steady_clock::now();
  if (!_player.Step()) return false;
  _frameMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count());
  const uint64_t inPhase = _player.Frames() - _phaseFrame;
  switch (_phase) {
    case Phase::Screens: OnScreens(); break;
    case Phase::Pull:
      if (_player.Busy()) break;
      // Flying, or a pull too short to throw that put the bird back.
      _phase = SlingShot::Instance()->SlingshotState == SlingshotState::BirdFlying ? Phase::Fly : Phase::Screens;
      _phaseFrame = _player.Frames();
      break;
    case Phase::Fly:
      if (_tapAt >= 0 && inPhase == static_cast<uint64_t>(_tapAt)) _player.Tap();
      // Past the tap's moment the screens take over again: the next bird, or the level's end
      // (the slingshot stays in its flying state when the last bird was thrown).
      if (inPhase > static_cast<uint64_t>(std::max(_tapAt, 0)) + 2) _phase = Phase::Screens;
      break;
  }
  return true;
}

void SoakPlayer::EndWindow() {
  std::vector<double>& f = _frameMicros;
  _window.Frames = f.size();
  if (!f.empty()) {
    double sum = 0;
    for (double m : f) sum += m;
    _window.MeanFrameMicros = sum / f.size();
    std::sort(f.begin(), f.end());
    _window.P99FrameMicros = f[f.size() * 99 / 100];
    _window.MaxFrameMicros = f.back();
  }
  _window.ResidentKiB = ResidentKiB();
  _window.PooledObjects = 0;
  if (const ObjectPooler* pooler = ObjectPooler::Instance())
    for (size_t i = 0; i < pooler->ObjectTemplates.size(); ++i) _window.PooledObjects += pooler->PooledObjects(i).size();
  _window.SceneObjects = 0;
  std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
    ++_window.SceneObjects;
    for (size_t i = 0; i < o.ChildCount(); ++i) count(*o.Child(i));
  };
  for (const auto& root : Host::Current().Roots()) count(*root);
  Print(_window);
  _windows.push_back(_window);
  _window = {};
  _window.FirstLevel = _windows.back().LastLevel + 1;
  f.clear();
}

bool SoakPlayer::Run() {
  std::string error;
  if (!_app.Start(error)) return false;
  _window.FirstLevel = 1;
  uint64_t lastChange = 0;
  GameState lastState = GameManager::CurrentGameState();
  bool inLevel = false;     // the game view has shown since the last level started
  bool hungBefore = false;  // the pause panel was already tried since the last change
  for (;;) {
    const int before = _started;
    if (!Step()) return false;
    const GameState state = GameManager::CurrentGameState();
    if (state != lastState) {
      _window.Wins += state == GameState::Won;
      _window.Losses += state == GameState::Lost;
    }
    if (state != lastState || _started != before) {
      lastChange = _player.Frames();
      hungBefore = false;
    }
    lastState = state;
    if ((_player.Frames() - lastChange) * _options.dt > StuckSeconds && !hungBefore && _player.TakesClicks("Canvas/GameView")) {
      // A level that never settles (a bird that left the field past the ends of the kill
      // zone falls for ever) cannot be left: the pause button hides while a bird flies. A
      // player would restart the game; the soak loads the scene again, and counts it.
      Log::Info("SOAK: [level " + std::to_string(_started) + "] the level does not settle" + MovingBodies());
      ++_window.Hung;
      hungBefore = true;
      _phase = Phase::Screens;
      lastChange = _player.Frames();
      Host::Current().LoadScene(std::filesystem::absolute(_options.scene).string());
    } else if ((_player.Frames() - lastChange) * _options.dt > StuckSeconds) {
      std::string shown;
      for (const char* view : {"Canvas/StartView", "Canvas/Map1", "Canvas/Confirm", "Canvas/GameView", "Canvas/PauseView",
                               "Canvas/GameOver/Win", "Canvas/GameOver/Lose", "HouseAdvert/Panel"})
        if (_player.TakesClicks(view)) shown += std::string(shown.empty() ? "" : ", ") + view;
      const SlingShot* s = SlingShot::Instance();
      Log::Error("SOAK: [level " + std::to_string(_started) + "] nothing happened for " +
                 std::to_string(static_cast<int>(StuckSeconds)) + " s of game time; game state " +
                 EnumNames<GameState>::Names[static_cast<int>(state)] + ", slingshot " +
                 (s ? EnumNames<SlingshotState>::Names[static_cast<int>(s->SlingshotState)] : "none") + ", showing " +
                 (shown.empty() ? "nothing" : shown) + MovingBodies());
      return false;
    }
    if (_started != before) {
      inLevel = false;
      // A window closes as the first level after it starts, so each holds whole levels.
      if (_started > 1 && (_started - 1) % _reportEvery == 0) {
        _window.LastLevel = _started - 1;
        EndWindow();
      }
    }
    const bool inGame = _player.TakesClicks("Canvas/GameView");
    if (inGame) inLevel = true;
    if (_started >= _levels && inLevel && !inGame && _phase == Phase::Screens) break;
  }
  _window.LastLevel = _started;
  EndWindow();
  return _app.ErrorLines() == 0;
}

void SoakPlayer::Print(const Window& w) {
  std::printf("soak: levels %4d-%4d  frames %7llu  frame us mean %7.1f p99 %7.1f max %8.1f  rss %7ld KiB  pooled %4zu"
              "  objects %4zu  won %3d lost %3d left %3d hung %d\n",
              w.FirstLevel, w.LastLevel, static_cast<unsigned long long>(w.Frames), w.MeanFrameMicros,
              w.P99FrameMicros, w.MaxFrameMicros, w.ResidentKiB, w.PooledObjects, w.SceneObjects, w.Wins, w.Losses,
              w.Leaves, w.Hung);
  std::fflush(stdout);
}
