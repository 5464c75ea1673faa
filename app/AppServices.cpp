#include "AppServices.h"

#include "AdsSdk.h"
#include "AnalyticsUpload.h"
#include "HttpClient.h"
#include "Log.h"
#include "MainThreadQueue.h"
#include "RemoteConfig.h"
#include "ServicesConfig.h"
#include "StoreKit.h"

void AddServiceSystems(Host& host, const std::string& configFile, const std::string& spoolFile, bool headless) {
  ServicesConfig config;
  if (!configFile.empty()) {
    std::string error;
    if (!ServicesConfig::Load(configFile, config, error)) {
      Log::Error("SERVICES: [" + error + "] playing offline");
      config = ServicesConfig{};
    }
  }
  host.AddSystem<HttpClient>();
  host.AddSystem<RemoteConfig>(config.RemoteConfigUrl);
  // In a window, a store page opens in the desktop's software centre when it has one.
  host.AddSystem<StoreKit>(config.Store, headless, headless ? SchemeHandlers::Places{} : SchemeHandlers::FromEnvironment());
  // The queue drains after the SDK has delivered the frame before's listener calls.
  host.AddSystem<AdsSdk>(config.Ads, headless);
  host.AddSystem<MainThreadQueue>();
  if (!config.CollectorUrl.empty() && !spoolFile.empty()) {
    AnalyticsUpload::Options upload;
    upload.SpoolFile = spoolFile;
    upload.CollectorUrl = config.CollectorUrl;
    host.AddSystem<AnalyticsUpload>(upload);
  }
}
