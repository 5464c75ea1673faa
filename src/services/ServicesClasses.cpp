#include "services/ServicesClasses.h"

#include "game/GameClasses.h"
#include "platform/sdk/ServicesPlatformClasses.h"
#include "services/AdManager.h"
#include "services/BannerProxy.h"
#include "services/RemoteManager.h"

void RegisterServicesClasses() {
  RegisterGameClasses();
  RegisterServicesPlatformClasses();
  ClassRegistry::Of<AdManager>();
  ClassRegistry::Of<BannerProxy>();
  ClassRegistry::Of<RemoteManager>();
}
