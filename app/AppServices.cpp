#include "app/AppServices.h"

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/AnalyticsUpload.h"
#include "platform/sdk/CommunityLevels.h"
#include "platform/sdk/MainThreadQueue.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/ScoreServer.h"
#include "platform/sdk/ServicesConfig.h"
#include "platform/sdk/StoreKit.h"

void AddServiceSystems(Host& host, const std::string& configFile, const std::string& spoolFile,
                      const std::string& dataDir, bool headless) {
  ServicesConfig config;
  if (!configFile.empty()) {
    std::string error;
    if (!ServicesConfig::Load(configFile, config, error)) {
      Log::Error("SERVICES: [" + error + "] playing offline");
      config = ServicesConfig{};
    } else {
      config.Ads.Online = true;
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
  if (!config.ScoreServer.empty()) {
    ScoreServer::Options scores;
    scores.BaseUrl = config.ScoreServer;
    scores.DataDir = dataDir;
    host.AddSystem<ScoreServer>(scores);
    CommunityLevels::Options levels;
    levels.BaseUrl = config.ScoreServer;
    levels.DataDir = dataDir;
    host.AddSystem<CommunityLevels>(levels);
  }
}
