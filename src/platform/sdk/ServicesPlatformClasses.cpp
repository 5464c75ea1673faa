/*
 * Registers the UI classes and the house advert with the class registry.
 */
#include "ServicesPlatformClasses.h"

#include "HouseAdvert.h"
#include "UISystem.h"

void RegisterServicesPlatformClasses() {
  RegisterUIClasses();
  ClassRegistry::Of<HouseAdvert>();
}
