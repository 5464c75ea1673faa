#pragma once
// The game's wrapper around the advertising SDK: initialises it for interstitials, shows one a
// moment after each level result when the SDK has one ready, silences the game while a
// full-screen advert plays, and counts advert events under "Ads".
//
// The SDK calls the listener handlers from a thread of its own. Each handler only hands its
// sound change and its event to the main thread, in that order, so nothing of the host is
// touched from the SDK's thread.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/sdk/AdsListeners.h"

class AdManager : public Behaviour,
                  public InterstitialAdListener,
                  public RewardedVideoAdListener,
                  public BannerAdListener {
 public:
  static constexpr const char* ClassName = "AdManager";
  using Base = Behaviour;
  static constexpr const char* AppKey = SLINGSHOT_ADS_APP_KEY_TEXT;
  static constexpr const char* TagAds = "Ads";

  static AdManager* Instance() { return _instance->Get(); }

  void ShowInterstitial(float delay);
  // Whether a full-screen advert covers the game now.
  static bool AdvertOnScreen();
  void MakeAds();
  void IAP(double amount, std::string currency);
  void ShopV4VC();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // Interstitial listener
  void OnInterstitialLoaded(bool isPrecache) override;
  void OnInterstitialFailedToLoad() override;
  void OnInterstitialShowFailed() override;
  void OnInterstitialShown() override;
  void OnInterstitialClosed() override;
  void OnInterstitialClicked() override;
  void OnInterstitialExpired() override;
  // Rewarded-video listener
  void OnRewardedVideoLoaded(bool isPrecache) override;
  void OnRewardedVideoFailedToLoad() override;
  void OnRewardedVideoShowFailed() override;
  void OnRewardedVideoShown() override;
  void OnRewardedVideoFinished(double amount, const std::string& name) override;
  void OnRewardedVideoClosed(bool finished) override;
  void OnRewardedVideoExpired() override;
  void OnRewardedVideoClicked() override;
  // Banner listener
  void OnBannerLoaded(int height, bool isPrecache) override;
  void OnBannerFailedToLoad() override;
  void OnBannerShown() override;
  void OnBannerShowFailed() override;
  void OnBannerClicked() override;
  void OnBannerExpired() override;

  static void Describe(ClassBuilder<AdManager>& c) {
    c.Method("MakeAds", &AdManager::MakeAds).Method("ShopV4VC", &AdManager::ShopV4VC);
  }

 private:
  enum class Sound { Keep, Mute, UnMute };
  // Runs on the SDK's thread: hands the work to the main thread.
  static void Handle(Sound sound, const char* kind, const char* outcome);

  static inline RunStatic<Ref<AdManager>> _instance{};
};
