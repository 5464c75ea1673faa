#include "GameClasses.h"

#include "Bird.h"
#include "BirdManager.h"
#include "CameraController.h"
#include "Destroyer.h"
#include "Explosion.h"
#include "GameController.h"
#include "Health.h"
#include "Level.h"
#include "MlgManager.h"
#include "Physics2DClasses.h"
#include "RenderClasses.h"
#include "SlingShot.h"
#include "UtilsClasses.h"

void RegisterGameClasses() {
  RegisterUtilsClasses();
  RegisterPhysics2DClasses();
  RegisterRenderClasses();
  ClassRegistry::Of<Bird>();
  ClassRegistry::Of<BirdManager>();
  ClassRegistry::Of<CameraController>();
  ClassRegistry::Of<Destroyer>();
  ClassRegistry::Of<Explosion>();
  ClassRegistry::Of<GameController>();
  ClassRegistry::Of<Health>();
  ClassRegistry::Of<Level>();
  ClassRegistry::Of<MlgManager>();
  ClassRegistry::Of<SlingShot>();
}
