#pragma once
// The services' scene, built in code: a banner view, the banner proxy, the remote manager with
// its icon and label, on a host with every service system pointed at the loopback server.
#include "game/GameClasses.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/MainThreadQueue.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/StoreKit.h"
#include "platform/storage/Analytics.h"
#include "services/BannerProxy.h"
#include "services/RemoteManager.h"
#include "services/ServicesClasses.h"
#include "tests/common/LoopbackServices.h"

class ServicesTest : public LoopbackTest {
 public:
  static AdsSettings QuickAds() {
    AdsSettings ads;
    ads.LoadSeconds = 0.2f;
    ads.Online = true;
    ads.FrequencyCap = false;
    return ads;
  }

 protected:
  explicit ServicesTest(bool online = true, AdsSettings ads = QuickAds()) {
    RegisterGameClasses();
    RegisterServicesClasses();
    Trace::OpenSink([this](std::string_view line) { trace.emplace_back(line); });
    host->AddSystem<HttpClient>();
    host->AddSystem<RemoteConfig>(online ? Url("/remote") : "");
    host->AddSystem<StoreKit>(StoreSettings{}, true);
    host->AddSystem<AdsSdk>(ads, true);
    host->AddSystem<MainThreadQueue>();
    host->AddSystem<Analytics>("");
  }
  ~ServicesTest() override { Trace::Close(); }

  // The scene; `url` is the banner proxy's own setting.
  void BuildScene(const std::string& url = "", bool withManager = true) {
    SceneObject* canvas = host->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    bannerView = host->CreateObject("Banner", canvas);
    bannerView->AddComponent<View>();
    icon = host->CreateObject("Icon", bannerView)->AddComponent<RawImage>();
    label = host->CreateObject("Label", bannerView)->AddComponent<Text>();
    SceneObject* services = host->CreateObject("Services");
    services->SetActive(false);  // settings first, as a scene file gives them
    proxy = services->AddComponent<BannerProxy>();
    proxy->Banner = bannerView;
    proxy->Url = url;
    if (withManager) {
      manager = services->AddComponent<RemoteManager>();
      manager->_bannerIcon = icon;
      manager->_bannerLabel = label;
    }
    services->SetActive(true);
  }

  size_t Count(std::string_view type, std::string_view has = {}) const {
    size_t n = 0;
    for (const auto& l : trace)
      n += l.find("\"type\":\"" + std::string(type) + "\"") != std::string::npos && l.find(has) != std::string::npos;
    return n;
  }

  std::vector<std::string> trace;
  SceneObject* bannerView = nullptr;
  RawImage* icon = nullptr;
  Text* label = nullptr;
  BannerProxy* proxy = nullptr;
  RemoteManager* manager = nullptr;
};
