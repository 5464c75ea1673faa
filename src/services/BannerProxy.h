#pragma once
// The cross-promotion banner: asks the banner endpoint which of our games to promote, fetches
// its icon, tells the subscribers and shows the banner view; opening it opens the promoted
// game's store page. The last banner received is kept for the rest of the run.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/RunStatic.h"
#include "platform/core/SceneObject.h"
#include "platform/net/TextureRegistry.h"

// The endpoint's answer; a member it leaves out stays unset.
struct BannerData {
  std::optional<std::string> name;
  std::optional<std::string> iconUrl;
  std::optional<std::string> packageId;
};

// What is posted to the endpoint, written in this order.
struct RequestForm {
  std::string platform;
  std::optional<std::string> gameId;
};

struct BannerConfig {
  std::optional<std::string> GameId;                          // this game's store identifier
  std::function<void(const std::string& id)> OpenStoreLink;  // opens a store page
};

using BannerUpdate = std::function<void(const Texture2D& icon, const std::string& name)>;

class BannerProxy : public Behaviour {
 public:
  static constexpr const char* ClassName = "BannerProxy";
  using Base = Behaviour;
  static constexpr const char* Platform = "Android";
  static constexpr const char* TagBanner = "Banner";
  // Longest texts of an answer, in bytes: a game's name is a few words (64 letters of any
  // script fit), an address or a store identifier a line. Longer is no banner of ours.
  static constexpr size_t MaxNameBytes = 256;
  static constexpr size_t MaxTextBytes = 2048;

  Ref<SceneObject> Banner;  // the banner view
  std::string Url;          // the banner endpoint

  static BannerProxy* Instance() { return _instance->Get(); }
  static inline RunStatic<BannerConfig> Config{};
  static inline RunStatic<Event<const Texture2D&, const std::string&>> BannerUpdated{};
  // A banner is held (this run).
  static bool IsCached() { return *_banner != nullptr; }
  // The answer's body as a banner; an error text when it is not one.
  static std::string ReadAnswer(const std::string& body, BannerData& out);
  static const BannerData* Held() { return _banner->get(); }

  void CacheBanner();
  void Open();
  Routine GetBanner();
  Routine SetBanner(std::shared_ptr<const BannerData> banner);

  void OnCreate() override;
  void OnStart() override;

  static void Describe(ClassBuilder<BannerProxy>& c) {
    c.Field("Banner", &BannerProxy::Banner).Field("Url", &BannerProxy::Url).Method("Open", &BannerProxy::Open);
  }

 private:
  void ShowBanner(bool show);

  static inline RunStatic<Ref<BannerProxy>> _instance{};
  static inline RunStatic<std::shared_ptr<const BannerData>> _banner{};
};
