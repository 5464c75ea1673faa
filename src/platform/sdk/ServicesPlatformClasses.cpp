#include "platform/sdk/ServicesPlatformClasses.h"

#include "platform/sdk/HouseAdvert.h"
#include "platform/ui/UISystem.h"

void RegisterServicesPlatformClasses() {
  RegisterUIClasses();
  ClassRegistry::Of<HouseAdvert>();
}
