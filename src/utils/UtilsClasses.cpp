#include "utils/UtilsClasses.h"

#include "utils/AppRuntime.h"
#include "utils/AudioUtility.h"
#include "utils/DontGoThroughThings.h"
#include "utils/ObjectPooler.h"

void RegisterUtilsClasses() {
  ClassRegistry::Of<AppRuntime>();
  ClassRegistry::Of<AudioUtility>();
  RegisterAudioClasses();
  ClassRegistry::Of<DontGoThroughThings>();
  ClassRegistry::Of<ObjectPooler>();
}
