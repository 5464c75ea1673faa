#pragma once
// A player run by code: it gives a running GameApp the pointer input a person would (a click
// on an interface element, a tap on the field, the pull of the bird on the slingshot) and
// steps its frames. It finds what it acts on through the input script's own hooks, so a
// player and a script press the same points. The level validator (and the demo through it),
// the soak player and the button walker all play through one.
//
// Input is queued for the frames to come and given to the game as each frame starts: Click
// and Tap press in the next frame and release in the same one (a quick tap) or as many frames
// later as asked; Pull presses on the waiting bird in the next frame and drags it to its place
// over the frames after; Release lets go in the frame after the drag.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "app/InputScript.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

class SceneObject;
class UIElement;

class ScriptedPlayer {
 public:
  // Frames the pull drags the bird over before it can be released. The plans the validator
  // proves were played so, and a plan replayed must throw the same.
  static constexpr int DragFrames = 2;

  explicit ScriptedPlayer(GameApp& app);
  GameApp& App() const { return _app; }

  // One frame, with the input due in it; false when the game stops or the watcher says so.
  bool Step();
  bool Step(int frames);
  // Frames this player has stepped.
  uint64_t Frames() const { return _frames; }
  // Input is still queued for frames to come (a release, the rest of a drag).
  bool Busy() const { return !_pending.empty(); }
  // Called after every frame the player steps; when it returns false the step, and with it
  // any wait, fails (a level that ended under the player). Empty: none.
  void Watch(std::function<bool()> watcher) { _watcher = std::move(watcher); }
  // Steps until `done`, called after each frame with its number from 1, says so (it may
  // queue input); false once more than `frames` frames passed first, or a step failed.
  bool WaitUntil(uint64_t frames, const std::function<bool(uint64_t frame)>& done);
  // Steps until a bird waits on the slingshot; while the level still waits for the tap that
  // brings its first bird, taps every `retapFrames` frames (a tap on a panel still fading
  // out does not count). False as WaitUntil.
  bool WaitForBird(uint64_t frames, uint64_t retapFrames);

  static bool Shown(const Ref<SceneObject>& object);
  // The object at `path` is active in the scene.
  bool Shown(std::string_view path) const;
  // Shown, and not a view that passes no clicks: a panel on its way out is as good as gone.
  bool TakesClicks(std::string_view path) const;
  // A bird waits on the slingshot, ready to be pulled, in a level being played.
  bool BirdWaiting() const;

  // Presses on the centre of the interface element at `path`, or of `element`, and releases
  // `heldFrames` frames later (0: in the same frame); false, and nothing pressed, when it is
  // not shown.
  bool Click(std::string_view path, int heldFrames = 0);
  bool Click(const UIElement& element, int heldFrames = 0);
  // A quick tap low on the field, clear of the pause button and the captions.
  void Tap();
  // Presses on the waiting bird and drags it to its wait position plus `offset` (world
  // units) over `dragFrames` frames, holding it there; false, and nothing pressed, when no
  // bird waits.
  bool Pull(Vec2 offset, int dragFrames = DragFrames);
  // Lets go where the pointer was last put, in the frame after the input queued so far.
  void Release();
  // The pause key (Escape), in the next frame.
  void Escape();

 private:
  struct Pending {
    uint64_t frame;  // of this player's, counted from 1
    PointerAction action;
    Vec2 point;  // screen pixels, or a world point
    bool world;
  };
  void Queue(uint64_t frame, PointerAction action, Vec2 point, bool world);
  void Press(Vec2 screen, int heldFrames);

  GameApp& _app;
  InputScript::Hooks _hooks;
  std::function<bool()> _watcher;
  uint64_t _frames = 0;
  std::vector<Pending> _pending;  // in the order queued
  uint64_t _lastFrame = 0;        // the frame of the last input queued
  Vec2 _lastPoint;
  bool _lastWorld = false;
};
