#include "services/ServicesClasses.h"

#include "ads/AdManager.h"
#include "platform/sdk/ServicesPlatformClasses.h"
#include "services/BannerProxy.h"
#include "services/RemoteManager.h"

void RegisterServicesClasses() {
  RegisterServicesPlatformClasses();
  ClassRegistry::Of<AdManager>();
  ClassRegistry::Of<BannerProxy>();
  ClassRegistry::Of<RemoteManager>();
}
