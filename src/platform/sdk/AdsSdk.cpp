#include "platform/sdk/AdsSdk.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/sdk/HouseAdvert.h"
#include "platform/sdk/RemoteConfig.h"

// A browser page has no threads (a threaded build would need every library built for them
// and special headers from the server): there the calls wait in the queue and Flush makes
// them on the main thread, at the same point of the frame as the listener thread would have.
#ifdef __EMSCRIPTEN__
AdsSdk::AdsSdk(AdsSettings settings, bool headless) : _settings(settings), _headless(headless) {}

AdsSdk::~AdsSdk() = default;

void AdsSdk::Flush() {
  while (!_queue.empty()) {
    auto call = std::move(_queue.front());
    // Popped before it is called, so a call that emits another event finds the queue consistent,
    // and this same loop delivers that event too.
    _queue.pop_front();
    call();
  }
}
#else
AdsSdk::AdsSdk(AdsSettings settings, bool headless) : _settings(settings), _headless(headless) {
  _thread = std::thread([this] { Run(); });
}

// Run empties the queue before it obeys _stop, so calls already posted are still made during the
// join; registered listeners must be alive until then.
AdsSdk::~AdsSdk() {
  {
    std::lock_guard lock(_lock);
    // Set under the lock, or the thread could test its condition, miss the notify and sleep
    // through the join.
    _stop = true;
  }
  _wake.notify_all();
  _thread.join();
}

void AdsSdk::Flush() {
  std::unique_lock lock(_lock);
  // An empty queue is not enough: the last call is popped before it runs, and _busy covers that
  // gap. A listener must not call this from its callback, as it would wait for itself.
  _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}
#endif

AdsSdk* AdsSdk::Instance() { return Host::FindSystem<AdsSdk>(); }

bool AdsSdk::IsValidAppKey(std::string_view key) {
  if (key.size() != 48) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

void AdsSdk::Run() {
  std::unique_lock lock(_lock);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
    if (_queue.empty()) return;  // stopping, and nothing left to tell
    auto call = std::move(_queue.front());
    _queue.pop_front();
    _busy = true;
    // The queue is unlocked during the call, so a listener may cause new events and the main
    // thread can go on posting.
    lock.unlock();
    {
      std::lock_guard listeners(_listenerLock);
      call();
    }
    lock.lock();
    _busy = false;
    if (_queue.empty()) _idle.notify_all();
  }
}

void AdsSdk::Emit(const char* name, std::function<void()> call) {
  Trace::Event("ad", {{"event", name}});
  {
    std::lock_guard lock(_lock);
    _queue.push_back(std::move(call));
  }
  _wake.notify_one();
}

// Queued calls read the pointer when they run, not when they were posted: events still waiting go
// to the new listener, or nowhere after null. The listener thread holds this lock during a
// callback, so a callback must not change listeners itself.
void AdsSdk::SetInterstitialListener(InterstitialAdListener* listener) {
  std::lock_guard lock(_listenerLock);
  _interstitialListener = listener;
}
void AdsSdk::SetRewardedVideoListener(RewardedVideoAdListener* listener) {
  std::lock_guard lock(_listenerLock);
  _videoListener = listener;
}
void AdsSdk::SetBannerListener(BannerAdListener* listener) {
  std::lock_guard lock(_listenerLock);
  _bannerListener = listener;
}

bool AdsSdk::Initialize(std::string_view appKey, int kinds) {
  Trace::Event("ad", {{"call", "initialize"}});
  if (!IsValidAppKey(appKey)) {
    Log::Error("ADS: [initialize] the application key is not 48 lowercase hexadecimal characters; adverts are off");
    return false;
  }
  // Replaces the earlier mask. With kinds 3, interstitials and rewarded videos load, while CanShow
  // refuses banners.
  _kinds = kinds;
  for (AdKind kind : {AdInterstitial, AdRewardedVideo, AdBanner})
    if ((kinds & kind) && LoaderOf(kind).slot == Slot::Waiting) StartLoading(kind);
  return true;
}

// Takes a single kind, not a mask: any value other than the first two falls through to the banner.
AdsSdk::Loader& AdsSdk::LoaderOf(AdKind kind) {
  return kind == AdInterstitial ? _interstitial : kind == AdRewardedVideo ? _video : _banner;
}
const AdsSdk::Loader& AdsSdk::LoaderOf(AdKind kind) const {
  return kind == AdInterstitial ? _interstitial : kind == AdRewardedVideo ? _video : _banner;
}

void AdsSdk::StartLoading(AdKind kind) {
  Loader& l = LoaderOf(kind);
  l.slot = Slot::Loading;
  l.readyAt = Host::Current().GetClock().Time() + _settings.LoadSeconds;
}

void AdsSdk::Loaded(AdKind kind) {
  Loader& l = LoaderOf(kind);
  if (!_settings.Fill || !Online()) {
    l.slot = Slot::Waiting;
    if (kind == AdInterstitial)
      Emit("interstitialFailedToLoad", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialFailedToLoad(); });
    else if (kind == AdRewardedVideo)
      Emit("videoFailedToLoad", [this] { if (_videoListener) _videoListener->OnRewardedVideoFailedToLoad(); });
    else
      Emit("bannerFailedToLoad", [this] { if (_bannerListener) _bannerListener->OnBannerFailedToLoad(); });
    return;
  }
  l.slot = Slot::Ready;
  if (kind == AdInterstitial)
    Emit("interstitialLoaded", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialLoaded(false); });
  else if (kind == AdRewardedVideo)
    Emit("videoLoaded", [this] { if (_videoListener) _videoListener->OnRewardedVideoLoaded(false); });
  else
    Emit("bannerLoaded", [this] { if (_bannerListener) _bannerListener->OnBannerLoaded(50, false); });
}

bool AdsSdk::Online() const {
  if (!_settings.Online) return false;
  const RemoteConfig* remote = RemoteConfig::Instance();
  return !remote || remote->Endpoint().empty() || remote->InternetReachable();
}

bool AdsSdk::CanShow(AdKind kind) const {
  // A banner can be shown beside a full-screen advert, but two full-screen adverts exclude each
  // other.
  return (_kinds & kind) && LoaderOf(kind).slot == Slot::Ready && (kind == AdBanner || !_showing);
}

bool AdsSdk::Show(AdKind kind) {
  Trace::Event("ad", {{"call", kind == AdInterstitial ? "showInterstitial" : kind == AdRewardedVideo ? "showVideo" : "showBanner"}});
  if ((_kinds & kind) && LoaderOf(kind).slot == Slot::Waiting) StartLoading(kind);
  const double now = Host::Current().GetClock().RealTime();
  bool capped = false;
  if (kind == AdInterstitial && _settings.FrequencyCap) {
    const RemoteConfig* remote = RemoteConfig::Instance();
    capped = !_cap.Request(AdsCapRules::From(remote ? &remote->AppConfig() : nullptr), now);
  }
  if (capped || !CanShow(kind)) {
    if (kind == AdInterstitial)
      Emit("interstitialShowFailed", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialShowFailed(); });
    else if (kind == AdRewardedVideo)
      Emit("videoShowFailed", [this] { if (_videoListener) _videoListener->OnRewardedVideoShowFailed(); });
    else
      Emit("bannerShowFailed", [this] { if (_bannerListener) _bannerListener->OnBannerShowFailed(); });
    return false;
  }
  if (kind == AdBanner) {
    Emit("bannerShown", [this] { if (_bannerListener) _bannerListener->OnBannerShown(); });
    return true;
  }
  LoaderOf(kind).slot = Slot::Waiting;
  if (kind == AdInterstitial) _cap.Shown(now);
  OpenAdvert(kind);
  if (kind == AdInterstitial)
    Emit("interstitialShown", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialShown(); });
  else
    Emit("videoShown", [this] { if (_videoListener) _videoListener->OnRewardedVideoShown(); });
  return true;
}

void AdsSdk::OpenAdvert(AdKind kind) {
  _showing = kind;
  _shownAt = Host::Current().GetClock().Time();
  HouseAdvert::Open(kind == AdRewardedVideo);
}

void AdsSdk::Close() {
  if (!_showing) return;
  AdKind kind = static_cast<AdKind>(_showing);
  // With CloseAfterSeconds at 5, a video shown at 20 counts as finished when closed at 25, but not
  // at 24.
  bool finished = Host::Current().GetClock().Time() - _shownAt >= _settings.CloseAfterSeconds;
  _showing = 0;
  HouseAdvert::Dismiss();
  if (kind == AdInterstitial) {
    Emit("interstitialClosed", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialClosed(); });
  } else {
    if (finished)
      Emit("videoFinished", [this] { if (_videoListener) _videoListener->OnRewardedVideoFinished(1, "coins"); });
    // The result is captured by value because the call runs after Close has returned. Posted after
    // videoFinished, so the listener hears of the reward first.
    Emit("videoClosed", [this, finished] { if (_videoListener) _videoListener->OnRewardedVideoClosed(finished); });
  }
  // The next advert is requested as soon as one has been used, as SDKs cache them.
  if (_kinds & kind) StartLoading(kind);
}

void AdsSdk::Click() {
  if (_showing == AdInterstitial)
    Emit("interstitialClicked", [this] { if (_interstitialListener) _interstitialListener->OnInterstitialClicked(); });
  else if (_showing == AdRewardedVideo)
    Emit("videoClicked", [this] { if (_videoListener) _videoListener->OnRewardedVideoClicked(); });
}

void AdsSdk::TrackInAppPurchase(double amount, std::string_view currency) {
  Trace::Event("ad", {{"call", "trackInAppPurchase"}, {"amount", amount}, {"currency", currency}});
}

void AdsSdk::OnAfterUpdate() {
  double now = Host::Current().GetClock().Time();
  for (AdKind kind : {AdInterstitial, AdRewardedVideo, AdBanner}) {
    Loader& l = LoaderOf(kind);
    if (l.slot == Slot::Loading && now >= l.readyAt) Loaded(kind);
  }
  // Headless there is nobody to press the close control: the advert closes itself.
  if (_showing && _headless && now - _shownAt >= _settings.CloseAfterSeconds) Close();
}
