#pragma once
// The throw scene on a fresh host, with helpers that play the pointer.
#include "tests/common/TestHost.h"
#include "tests/common/ThrowScene.h"

class ThrowTest : public HostTest {
 protected:
  explicit ThrowTest(std::vector<std::string> templates = {"MtnDew", "Sanic", "Nuke", "Doritos", "Cluster"})
      : scene(*host, templates) {
    Frames(1);  // the pool fills, the slingshot fixes its bands
  }

  void Press(Vec2 world) { Pointer(PointerAction::Down, world); }
  void Drag(Vec2 world) { Pointer(PointerAction::Move, world); }
  void Lift(Vec2 world) { Pointer(PointerAction::Up, world); }
  void Pointer(PointerAction action, Vec2 world) {
    scene.input->QueuePointerAtWorld(action, world);
    Frames(1);
  }
  // A tap somewhere away from everything.
  void Tap() {
    scene.input->QueuePointer(PointerAction::Down, {1200, 40});
    scene.input->QueuePointer(PointerAction::Up, {1200, 40});
    Frames(1);
  }

  // Takes one bird of the named kind from the pool and puts it on the slingshot.
  SceneObject* ReadyBird(const char* templateName) {
    SceneObject* bird = scene.pool->Instantiate(templateName);
    scene.Ready(bird);
    Frames(1);
    return bird;
  }

  // Presses on the waiting bird, drags it to `to` and lets go there.
  void PullAndRelease(Vec2 to) {
    Press(ThrowScene::Middle.XY());
    Drag(to);
    Lift(to);
  }

  ThrowScene scene;
};
