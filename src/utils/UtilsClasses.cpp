#include "UtilsClasses.h"

#include "AppRuntime.h"
#include "DontGoThroughThings.h"
#include "ObjectPooler.h"

void RegisterUtilsClasses() {
  ClassRegistry::Of<AppRuntime>();
  ClassRegistry::Of<DontGoThroughThings>();
  ClassRegistry::Of<ObjectPooler>();
}
