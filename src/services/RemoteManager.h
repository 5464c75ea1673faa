#pragma once
// Fetches the remote settings once per run and applies them: the real/fake switch ("mlg") and
// the banner endpoint ("bannerUrl"), followed by a banner fetch. The last configuration is kept
// for the run and applied again whenever a RemoteManager starts in a later scene load. Also
// gives the banner this game's store identifier and shows each banner that arrives.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/ui/Widgets.h"
#include "services/BannerProxy.h"
#include "utils/AppRuntime.h"

struct UserAttributes {
  AttributeRecord ToRecord() const { return {}; }
};

struct AppAttributes {
  std::optional<std::string> bannerUrl;
  bool mlg = false;
  AttributeRecord ToRecord() const {
    return {{"bannerUrl", bannerUrl ? RemoteValue(*bannerUrl) : RemoteValue()}, {"mlg", mlg}};
  }
};

class RemoteManager : public Behaviour {
 public:
  static constexpr const char* ClassName = "RemoteManager";
  using Base = Behaviour;
  static constexpr const char* Environment = "production";

  Ref<RawImage> _bannerIcon;
  Ref<Text> _bannerLabel;

  static Routine InitializeRemoteConfigAsync();
  static void OnApplicationStart();
  static void ApplyRemoteSettings(const ConfigResponse& configResponse);
  static void SetConfig(const RuntimeConfig& config);
  void OnBannerUpdated(const Texture2D& icon, const std::string& name);

  // The configuration applied last in this run, if any.
  static const RuntimeConfig* CachedConfig() { return _cachedConfig->get(); }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;

  static void Describe(ClassBuilder<RemoteManager>& c) {
    c.Field("_bannerIcon", &RemoteManager::_bannerIcon).Field("_bannerLabel", &RemoteManager::_bannerLabel);
  }

 private:
  static Routine StartFetch();

  static inline RunStatic<std::shared_ptr<const RuntimeConfig>> _cachedConfig{};
  Event<>::Token _startToken;
  Event<const ConfigResponse&>::Token _fetchToken;
  Event<const Texture2D&, const std::string&>::Token _bannerToken;
  Ref<AppRuntime> _runtime;
};
