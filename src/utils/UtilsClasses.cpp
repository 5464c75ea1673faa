/*
 * Registers the utility component types with ClassRegistry one by one, leaving the audio ones to
 * RegisterAudioClasses.
 */
#include "UtilsClasses.h"

#include "AppRuntime.h"
#include "AudioUtility.h"
#include "DontGoThroughThings.h"
#include "ObjectPooler.h"

void RegisterUtilsClasses() {
  ClassRegistry::Of<AppRuntime>();
  ClassRegistry::Of<AudioUtility>();
  RegisterAudioClasses();
  ClassRegistry::Of<DontGoThroughThings>();
  ClassRegistry::Of<ObjectPooler>();
}
