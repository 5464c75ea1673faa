#pragma once
// What the advertising SDK tells a listener. The SDK calls these from a thread of its own:
// a listener must only do what is safe there (hand work to the main thread).
#include <string>

enum AdKind : int { AdInterstitial = 1, AdRewardedVideo = 2, AdBanner = 4 };

class InterstitialAdListener {
 public:
  virtual ~InterstitialAdListener() = default;
  virtual void OnInterstitialLoaded(bool isPrecache) = 0;
  virtual void OnInterstitialFailedToLoad() = 0;
  virtual void OnInterstitialShowFailed() = 0;
  virtual void OnInterstitialShown() = 0;
  virtual void OnInterstitialClosed() = 0;
  virtual void OnInterstitialClicked() = 0;
  virtual void OnInterstitialExpired() = 0;
};

class RewardedVideoAdListener {
 public:
  virtual ~RewardedVideoAdListener() = default;
  virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
  virtual void OnRewardedVideoFailedToLoad() = 0;
  virtual void OnRewardedVideoShowFailed() = 0;
  virtual void OnRewardedVideoShown() = 0;
  virtual void OnRewardedVideoFinished(double amount, const std::string& name) = 0;
  virtual void OnRewardedVideoClosed(bool finished) = 0;
  virtual void OnRewardedVideoExpired() = 0;
  virtual void OnRewardedVideoClicked() = 0;
};

class BannerAdListener {
 public:
  virtual ~BannerAdListener() = default;
  virtual void OnBannerLoaded(int height, bool isPrecache) = 0;
  virtual void OnBannerFailedToLoad() = 0;
  virtual void OnBannerShown() = 0;
  virtual void OnBannerShowFailed() = 0;
  virtual void OnBannerClicked() = 0;
  virtual void OnBannerExpired() = 0;
};
