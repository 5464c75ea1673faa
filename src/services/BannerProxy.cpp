#include "services/BannerProxy.h"

#include <nlohmann/json.hpp>

#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/Analytics.h"

namespace {
using nlohmann::json;

std::string WriteForm(const RequestForm& form) {
  // The ordered type keeps the members as they are added; the plain one would sort them and put
  // gameId first.
  nlohmann::ordered_json j;
  j["platform"] = form.platform;
  // An unset id is written as null, so the member is always present.
  j["gameId"] = form.gameId ? json(*form.gameId) : json(nullptr);
  return j.dump();
}

}  // namespace

std::string BannerProxy::ReadAnswer(const std::string& body, BannerData& out) {
  if (std::string deep; !JsonDepthAllowed(body, deep)) return "the answer is " + deep;
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) return "the answer is not JSON";
  if (!j.is_object()) return "the answer is not a JSON object";
  struct Member {
    const char* key;
    std::optional<std::string>* field;
    size_t maxBytes;
  };
  for (const Member& m : {Member{"name", &out.name, MaxNameBytes}, Member{"iconUrl", &out.iconUrl, MaxTextBytes},
                          Member{"packageId", &out.packageId, MaxTextBytes}}) {
    auto it = j.find(m.key);
    if (it == j.end() || it->is_null()) continue;
    if (!it->is_string()) return std::string("the answer's '") + m.key + "' is not a text";
    const std::string& text = it->get_ref<const std::string&>();
    if (text.size() > m.maxBytes)
      return std::string("the answer's '") + m.key + "' is " + std::to_string(text.size()) +
             " bytes long, over the limit of " + std::to_string(m.maxBytes);
    *m.field = text;
  }
  return {};
}

void BannerProxy::OnCreate() { _instance = Ref<BannerProxy>(this); }

void BannerProxy::OnStart() {
  if (!Config->GameId || !Config->OpenStoreLink) {
    Log::Error("BannerConfig not set!");
    return;
  }
  if (!Url.empty()) StartRoutine(GetBanner());
}

void BannerProxy::CacheBanner() { StartRoutine(GetBanner()); }

void BannerProxy::ShowBanner(bool show) {
  if (SceneObject* view = Banner.Get()) view->SetActive(show);
}

Routine BannerProxy::GetBanner() {
  std::string url = Url;
  if (url.empty()) {
    // Remote settings without a banner address: nothing to fetch, which is no fault.
    Log::Info("BANNER: no banner address is set; no banner fetched");
    ShowBanner(IsCached());
    co_return;
  }
  RequestForm form{Platform, Config->GameId};
  HttpRequest request{.Method = "POST", .Url = url, .Body = WriteForm(form), .Headers = {{"Content-Type", "application/json"}}};
  // Read away from the frame (a large answer takes milliseconds), into state of its own.
  auto banner = std::make_shared<BannerData>();
  auto readError = std::make_shared<std::string>();
  request.ReadBody = [banner, readError](const std::string& body) { *readError = ReadAnswer(body, *banner); };
  HttpResponse answer = co_await HttpClient::Fetch(std::move(request));
  std::string error = answer.Succeeded() ? *readError : answer.Error;
  if (!error.empty()) {
    Log::Error("BANNER: [" + url + "] " + error);
    ShowBanner(IsCached());
    co_return;
  }
  _banner = banner;
  StartRoutine(SetBanner(banner));
}

// Takes the banner it was started for: fetches may overlap, and each shows its own icon.
Routine BannerProxy::SetBanner(std::shared_ptr<const BannerData> banner) {
  if (!banner->iconUrl) {
    Log::Error("BANNER: [" + Url + "] the banner has no iconUrl; its icon is not shown");
    co_return;
  }
  std::string iconUrl = *banner->iconUrl;
  HttpRequest download;
  download.Url = iconUrl;
  download.DownloadTexture = true;
  HttpResponse icon = co_await HttpClient::Fetch(std::move(download));
  if (!icon.Succeeded()) {
    Log::Error("BANNER: [" + iconUrl + "] " + icon.Error);
    co_return;
  }
  // Subscribers get the icon before the view is shown, so they can put it in place first. A
  // missing name reaches them as an empty text.
  if (!BannerUpdated->Empty()) BannerUpdated->Raise(icon.Texture, banner->name.value_or(""));
  ShowBanner(true);
}

void BannerProxy::Open() {
  const BannerData* banner = Held();
  if (!banner) {
    Log::Info("BANNER: [Open] no banner is held; nothing to open");
    return;
  }
  if (!Config->OpenStoreLink) {
    Log::Error("BANNER: [Open] BannerConfig not set!");
    return;
  }
  Config->OpenStoreLink(banner->packageId.value_or(""));
  Analytics::Send(TagBanner, {{"game", banner->name.value_or("")}});
}
