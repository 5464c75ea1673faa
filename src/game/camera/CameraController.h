#pragma once
// Moves the game's camera: it sits on the main camera's object. This holds what the throw
// uses of it: the position recorded at the throw, and which bird to follow; following, panning
// and zooming join it with the camera's own work.
#include "Component.h"
#include "Math.h"
#include "RunStatic.h"
#include "SceneObject.h"

class CameraController : public Behaviour {
 public:
  static constexpr const char* ClassName = "CameraController";
  using Base = Behaviour;

  // The camera's position at the last throw, where it returns to afterwards.
  Vec3 StartingPosition;
  bool IsFollowing = false;
  // The bird, or cluster copy, the camera follows.
  Ref<SceneObject> BirdToFollow;

  static CameraController* Instance() { return _instance->Get(); }

  // Records the camera's current position as StartingPosition.
  void SetPosition();

  void OnCreate() override;

 private:
  static inline RunStatic<Ref<CameraController>> _instance{};
};
