#pragma once
// Our stand-in for an advertising SDK: initialisation with an application key and the kinds
// of advert, listeners, the can-show test, a full-screen house advert of our own with a close
// control, rewarded videos and in-app purchase reports. Whether adverts become ready and how
// fast comes from the services configuration; headless, a shown advert closes itself.
//
// It answers as a real service does: no fill while the game is offline (no services
// configuration, or a remote service that could not be reached), and interstitials held to a
// frequency cap whose rules come from the remote settings (AdsFrequencyCap.h).
//
// Like a real SDK it calls its listeners from a thread of its own. Each frame starts by
// waiting until the events of the frame before have been delivered, so runs still repeat.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/core/Host.h"
#include "platform/sdk/AdsFrequencyCap.h"
#include "platform/sdk/AdsListeners.h"
#include "platform/sdk/ServicesConfig.h"

class AdsSdk : public HostSystem {
 public:
  AdsSdk(AdsSettings settings, bool headless);
  ~AdsSdk() override;

  static AdsSdk* Instance();
  // 48 lowercase hexadecimal characters.
  static bool IsValidAppKey(std::string_view key);

  // False (with an error line that never shows the key) when the key is malformed.
  bool Initialize(std::string_view appKey, int kinds);
  bool IsInitialized() const { return _kinds != 0; }
  // Null unregisters; returns once no call to the old listener is in progress.
  void SetInterstitialListener(InterstitialAdListener* listener);
  void SetRewardedVideoListener(RewardedVideoAdListener* listener);
  void SetBannerListener(BannerAdListener* listener);

  // An advert of `kind` is loaded and nothing full-screen is on screen.
  bool CanShow(AdKind kind) const;
  // Shows one when it can. Every interstitial request counts for the frequency cap, shown or
  // not, and one that finds nothing loaded asks for the next (a failed load is retried so).
  bool Show(AdKind kind);
  // The service can be reached: a services configuration was loaded, and its remote service,
  // if it has one, has not failed to connect.
  bool Online() const;
  void TrackInAppPurchase(double amount, std::string_view currency);

  // The advert on screen, if any, and what its controls do.
  bool IsShowing() const { return _showing != 0; }
  void Close();
  void Click();

  // Blocks until the listener thread has delivered every event posted so far.
  void Flush();

  void OnInput() override { Flush(); }
  void OnAfterUpdate() override;

 private:
  enum class Slot { Waiting, Loading, Ready };
  struct Loader {
    Slot slot = Slot::Waiting;
    double readyAt = 0;
  };
  void Emit(const char* name, std::function<void()> call);
  void StartLoading(AdKind kind);
  void Loaded(AdKind kind);
  void OpenAdvert(AdKind kind);
  Loader& LoaderOf(AdKind kind);
  const Loader& LoaderOf(AdKind kind) const;
  void Run();

  AdsSettings _settings;
  bool _headless;
  int _kinds = 0;
  Loader _interstitial, _video, _banner;
  int _showing = 0;      // the kind on screen, 0 for none
  double _shownAt = 0;
  AdsFrequencyCap _cap;

  // Listener thread: a queue of calls, and the listeners they go to.
  std::mutex _lock;
  std::condition_variable _wake, _idle;
  std::deque<std::function<void()>> _queue;
  bool _busy = false, _stop = false;
  std::mutex _listenerLock;  // held while a listener is being called
  InterstitialAdListener* _interstitialListener = nullptr;
  RewardedVideoAdListener* _videoListener = nullptr;
  BannerAdListener* _bannerListener = nullptr;
  std::thread _thread;
};
