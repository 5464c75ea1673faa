#include "app/ScriptedPlayer.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/Widgets.h"

ScriptedPlayer::ScriptedPlayer(GameApp& app) : _app(app), _hooks(app.ScriptHooks()) {}

bool ScriptedPlayer::Step() {
  const uint64_t frame = _frames + 1;
  Input* input = Input::Find();
  size_t kept = 0;
  for (const Pending& p : _pending) {
    if (p.frame > frame) {
      _pending[kept++] = p;
    } else if (input) {
      if (p.world) input->QueuePointerAtWorld(p.action, p.point);
      else input->QueuePointer(p.action, p.point);
    }
  }
  _pending.resize(kept);
  if (!_app.StepFrame()) return false;
  ++_frames;
  return !_watcher || _watcher();
}

bool ScriptedPlayer::Step(int frames) {
  for (int i = 0; i < frames; ++i)
    if (!Step()) return false;
  return true;
}

bool ScriptedPlayer::WaitUntil(uint64_t frames, const std::function<bool(uint64_t frame)>& done) {
  for (uint64_t f = 1; Step(); ++f) {
    if (done(f)) return true;
    if (f > frames) return false;
  }
  return false;
}

bool ScriptedPlayer::WaitForBird(uint64_t frames, uint64_t retapFrames) {
  return WaitUntil(frames, [&](uint64_t f) {
    if (retapFrames > 0 && f % retapFrames == 0 && GameManager::CurrentGameState() == GameState::Start) Tap();
    return BirdWaiting();
  });
}

bool ScriptedPlayer::Shown(const Ref<SceneObject>& object) {
  const SceneObject* o = object.Get();
  return o && o->ActiveInHierarchy();
}

bool ScriptedPlayer::Shown(std::string_view path) const {
  const SceneObject* o = _app.GetHost().Find(path);
  return o && o->ActiveInHierarchy();
}

bool ScriptedPlayer::TakesClicks(std::string_view path) const {
  const SceneObject* o = _app.GetHost().Find(path);
  const View* view = o ? o->GetComponent<View>() : nullptr;
  return Shown(path) && !(view && !view->Interactable);
}

bool ScriptedPlayer::BirdWaiting() const {
  Vec2 bird, wait;
  return GameManager::CurrentGameState() == GameState::Playing && _hooks.pullPoints && _hooks.pullPoints(bird, wait);
}

bool ScriptedPlayer::Click(std::string_view path, int heldFrames) {
  Vec2 at;
  if (!Shown(path) || !_hooks.elementCenter || !_hooks.elementCenter(path, at)) return false;
  Press(at, heldFrames);
  return true;
}

bool ScriptedPlayer::Click(const UIElement& element, int heldFrames) {
  if (!element.Owner().ActiveInHierarchy()) return false;
  Press(element.ScreenRect().Center(), heldFrames);
  return true;
}

void ScriptedPlayer::Tap() { Press({Screen::Width() * 0.5f, Screen::Height() * 0.9f}, 0); }

bool ScriptedPlayer::Pull(Vec2 offset, int dragFrames) {
  Vec2 bird, wait;
  if (!_hooks.pullPoints || !_hooks.pullPoints(bird, wait)) return false;
  Queue(_frames + 1, PointerAction::Down, bird, true);
  for (int i = 1; i <= dragFrames; ++i)
    Queue(_frames + 1 + static_cast<uint64_t>(i), PointerAction::Move, wait + offset, true);
  return true;
}

void ScriptedPlayer::Release() {
  Queue(std::max(_frames, _lastFrame) + 1, PointerAction::Up, _lastPoint, _lastWorld);
}

void ScriptedPlayer::Escape() {
  if (Input* input = Input::Find()) input->QueuePauseKey();
}

void ScriptedPlayer::Queue(uint64_t frame, PointerAction action, Vec2 point, bool world) {
  _pending.push_back({frame, action, point, world});
  _lastFrame = std::max(_lastFrame, frame);
  _lastPoint = point;
  _lastWorld = world;
}

void ScriptedPlayer::Press(Vec2 screen, int heldFrames) {
  // A frame takes its queued events in order: a press and its release in one frame make a
  // click all the same.
  Queue(_frames + 1, PointerAction::Down, screen, false);
  Queue(_frames + 1 + static_cast<uint64_t>(std::max(heldFrames, 0)), PointerAction::Up, screen, false);
}
