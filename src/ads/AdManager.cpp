#include "ads/AdManager.h"

#include "platform/core/Trace.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/MainThreadQueue.h"
#include "platform/storage/Analytics.h"
#include "utils/AppRuntime.h"
#include "utils/AudioUtility.h"

void AdManager::OnCreate() { _instance = Ref<AdManager>(this); }

void AdManager::OnStart() {
  AdsSdk* sdk = AdsSdk::Instance();
  if (!sdk) return;
  sdk->Initialize(AppKey, AdInterstitial);
  sdk->SetInterstitialListener(this);
}

void AdManager::OnDestroy() {
  // The SDK's thread must not call into a component that is gone.
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->SetInterstitialListener(nullptr);
}

bool AdManager::AdvertOnScreen() {
  const AdsSdk* sdk = AdsSdk::Instance();
  return sdk && sdk->IsShowing();
}

void AdManager::ShowInterstitial(float delay) {
  Trace::Event("ad", {{"call", "ShowInterstitial"}, {"delay", delay}});
  // Asked whether it is ready or not: the service counts every request for its frequency cap.
  AppRuntime::Invoke(
      [] {
        if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Show(AdInterstitial);
      },
      delay);
}

void AdManager::MakeAds() { ShowInterstitial(1.0f); }

void AdManager::IAP(double amount, std::string currency) {
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->TrackInAppPurchase(amount, currency);
}

void AdManager::ShopV4VC() {
  if (AdsSdk* sdk = AdsSdk::Instance()) sdk->Show(AdRewardedVideo);
}

void AdManager::Handle(Sound sound, const char* kind, const char* outcome) {
  if (sound == Sound::Keep && !kind) return;
  MainThreadQueue::Post([sound, kind, outcome] {
    if (sound == Sound::Mute) AudioUtility::Mute();
    else if (sound == Sound::UnMute) AudioUtility::UnMute();
    if (kind) Analytics::Send(TagAds, {{kind, std::string(outcome)}});
  });
}

void AdManager::OnInterstitialLoaded(bool) {}
void AdManager::OnInterstitialFailedToLoad() { Handle(Sound::Keep, "interstitial", "Failed"); }
void AdManager::OnInterstitialShowFailed() {}
void AdManager::OnInterstitialShown() { Handle(Sound::Mute, "interstitial", "Impressions"); }
void AdManager::OnInterstitialClosed() { Handle(Sound::UnMute, nullptr, nullptr); }
void AdManager::OnInterstitialClicked() { Handle(Sound::Keep, "interstitial", "Clicks"); }
void AdManager::OnInterstitialExpired() {}

void AdManager::OnRewardedVideoLoaded(bool) {}
void AdManager::OnRewardedVideoFailedToLoad() { Handle(Sound::Keep, "video", "Failed"); }
void AdManager::OnRewardedVideoShowFailed() {}
void AdManager::OnRewardedVideoShown() { Handle(Sound::Mute, "video", "Impressions"); }
void AdManager::OnRewardedVideoFinished(double, const std::string&) {}
void AdManager::OnRewardedVideoClosed(bool) { Handle(Sound::UnMute, nullptr, nullptr); }
void AdManager::OnRewardedVideoExpired() {}
void AdManager::OnRewardedVideoClicked() {}

void AdManager::OnBannerLoaded(int, bool) {}
void AdManager::OnBannerFailedToLoad() { Handle(Sound::Keep, "banner", "Failed"); }
void AdManager::OnBannerShown() { Handle(Sound::Keep, "banner", "Impressions"); }
void AdManager::OnBannerShowFailed() { Handle(Sound::Keep, "banner", "Failed"); }
void AdManager::OnBannerClicked() { Handle(Sound::Keep, "banner", "Clicks"); }
void AdManager::OnBannerExpired() {}
