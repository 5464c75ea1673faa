#include "ServicesClasses.h"

#include "BannerProxy.h"
#include "GameClasses.h"
#include "RemoteManager.h"
#include "ServicesPlatformClasses.h"

void RegisterServicesClasses() {
  RegisterGameClasses();
  RegisterServicesPlatformClasses();
  ClassRegistry::Of<BannerProxy>();
  ClassRegistry::Of<RemoteManager>();
}
