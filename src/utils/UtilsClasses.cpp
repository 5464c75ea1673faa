#include "UtilsClasses.h"

#include "AppRuntime.h"
#include "ObjectPooler.h"

void RegisterUtilsClasses() {
  ClassRegistry::Of<AppRuntime>();
  ClassRegistry::Of<ObjectPooler>();
}
