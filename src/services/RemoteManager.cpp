#include "services/RemoteManager.h"


#include "game/meme/MlgMasterRace.h"
#include "platform/core/Log.h"
#include "platform/core/TextCase.h"
#include "platform/sdk/StoreKit.h"
#include "utils/AppRuntime.h"

void RemoteManager::OnCreate() {
  BannerConfig config;
  std::string id = StoreKit::ApplicationId();
  if (!id.empty()) config.GameId = id;
  if (StoreKit::Instance()) config.OpenStoreLink = [](const std::string& id) { StoreKit::OpenStorePage(id); };
  BannerProxy::Config = config;
}

void RemoteManager::OnEnable() {
  if (AppRuntime* runtime = AppRuntime::Instance()) {
    _runtime = runtime;
    _startToken = runtime->OnApplicationStart.Subscribe(&OnApplicationStart);
  }
  if (RemoteConfig* service = RemoteConfig::Instance()) _fetchToken = service->FetchCompleted.Subscribe(&ApplyRemoteSettings);
  _bannerToken = BannerProxy::BannerUpdated->Subscribe(
      [this](const Texture2D& icon, const std::string& name) { OnBannerUpdated(icon, name); });
}

void RemoteManager::OnDisable() {
  // Only the runtime subscribed to: asking for the instance here would make a new one while
  // the scene is torn down, and a runtime already gone took its event with it.
  if (AppRuntime* runtime = _runtime.Get()) runtime->OnApplicationStart.Unsubscribe(_startToken);
  _runtime = nullptr;
  if (RemoteConfig* service = RemoteConfig::Instance()) service->FetchCompleted.Unsubscribe(_fetchToken);
  BannerProxy::BannerUpdated->Unsubscribe(_bannerToken);
  _startToken = {};
  _fetchToken = {};
  _bannerToken = {};
}

void RemoteManager::OnStart() {
  // The start event is raised once per run, so in a later scene the cached copy is what brings the
  // settings in. Before the first completed fetch there is nothing to apply.
  if (const RuntimeConfig* cached = CachedConfig()) SetConfig(*cached);
}

// The runtime's persistent object hosts the routine, so a scene change does not cut the fetch
// short.
void RemoteManager::OnApplicationStart() { AppRuntime::StartRoutine(StartFetch()); }

Routine RemoteManager::StartFetch() {
  RemoteConfig* service = RemoteConfig::Instance();
  if (!service) co_return;
  // An error here ends the routine, and the host logs it: no fetch in this run.
  if (service->InternetReachable()) co_await InitializeRemoteConfigAsync();
  // Looked up again because the service may have gone while the routine was suspended.
  service = RemoteConfig::Instance();
  if (!service) co_return;
  service->FetchConfigs(UserAttributes{}.ToRecord(), AppAttributes{}.ToRecord());
}

Routine RemoteManager::InitializeRemoteConfigAsync() {
  RemoteConfig* service = RemoteConfig::Instance();
  if (!service) co_return;
  InitializationOptions options;
  options.SetEnvironmentName(Environment);
  co_await service->InitializeAsync(options);
  if (!service->IsSignedIn()) co_await service->SignInAnonymouslyAsync();
}

void RemoteManager::ApplyRemoteSettings(const ConfigResponse&) {
  RemoteConfig* service = RemoteConfig::Instance();
  if (!service) return;
  // The cache holds its own copy. Replacing it releases the previous one, so a pointer from
  // CachedConfig must not be kept across a fetch.
  _cachedConfig = std::make_shared<const RuntimeConfig>(service->AppConfig());
  SetConfig(**_cachedConfig);
}

void RemoteManager::SetConfig(const RuntimeConfig& config) {
  // Set ahead of the banner check, so the switch takes effect even in a scene without a
  // BannerProxy.
  MlgMasterRace::MlgEnabled = config.GetBool("mlg", false);
  BannerProxy* banner = BannerProxy::Instance();
  if (!banner) {
    Log::Error("REMOTE: [SetConfig] no BannerProxy in the scene; the banner address is not applied");
    return;
  }
  banner->Url = config.GetString("bannerUrl", "");
  banner->CacheBanner();
}

void RemoteManager::OnBannerUpdated(const Texture2D& icon, const std::string& name) {
  if (RawImage* image = _bannerIcon.Get()) image->Texture = icon.Key;
  if (Text* label = _bannerLabel.Get()) label->Value = TextCase::Upper(name);
}
