#include "GameClasses.h"

#include "Destroyer.h"
#include "Explosion.h"
#include "Health.h"
#include "MlgManager.h"
#include "UtilsClasses.h"

void RegisterGameClasses() {
  RegisterUtilsClasses();
  ClassRegistry::Of<Destroyer>();
  ClassRegistry::Of<Explosion>();
  ClassRegistry::Of<Health>();
  ClassRegistry::Of<MlgManager>();
}
