/*
 * Registers the game and platform classes first, then the ad, banner and remote settings
 * components with the class registry.
 */
#include "ServicesClasses.h"

#include "AdManager.h"
#include "BannerProxy.h"
#include "GameClasses.h"
#include "RemoteManager.h"
#include "ServicesPlatformClasses.h"

void RegisterServicesClasses() {
  RegisterGameClasses();
  RegisterServicesPlatformClasses();
  ClassRegistry::Of<AdManager>();
  ClassRegistry::Of<BannerProxy>();
  ClassRegistry::Of<RemoteManager>();
}
