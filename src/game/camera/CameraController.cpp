#include "CameraController.h"

#include "SceneObject.h"

void CameraController::OnCreate() { _instance = Ref<CameraController>(this); }

void CameraController::SetPosition() { StartingPosition = Owner().Position(); }
