#include "tests/services/ServicesScene.h"

namespace {
class BannerProxyTest : public ServicesTest {
 protected:
  // A scene with no remote manager: the banner is driven by hand.
  void BuildBannerOnly(const std::string& url) {
    // Set before the scene is built, because a proxy that starts without a configuration logs an
    // error and fetches nothing. The callback stands in for the store and records the identifiers
    // Open passes on.
    BannerProxy::Config = BannerConfig{"org.slingshot.game", [this](const std::string& id) { opened.push_back(id); }};
    BuildScene(url, false);
    BannerProxy::BannerUpdated->Subscribe([this](const Texture2D& t, const std::string& name) {
      updates.emplace_back(t, name);
    });
  }
  // The counts are totals since the server started, not per fetch: a second successful round is
  // Fetched(2, 2), and a failed POST after one good round is Fetched(2, 1). The in-flight check
  // keeps the wait going until the client is done as well; callers then run a frame before they
  // look at the scene.
  bool Fetched(size_t banners, size_t icons) {
    return RunUntil([&] {
      return server.CountRequests("/banner") >= banners && server.CountRequests("/icon.png") >= icons &&
             HttpClient::Instance()->InFlight() == 0;
    });
  }

  std::vector<std::string> opened;
  std::vector<std::pair<Texture2D, std::string>> updates;
};

TEST_F(BannerProxyTest, PostsTheFormFetchesTheIconAndShowsTheBanner) {
  BuildBannerOnly(Url("/banner"));
  // Hidden by hand, so that finding it active at the end proves the proxy showed it.
  bannerView->SetActive(false);
  ASSERT_TRUE(Fetched(1, 1));
  Frames(2);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].ContentType, "application/json");
  EXPECT_EQ(requests[0].Body, R"({"platform":"Android","gameId":"org.slingshot.game"})");
  EXPECT_EQ(requests[1].Method, "GET");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].second, "Pocket Castles");
  EXPECT_EQ(updates[0].first.Width, 64);
  EXPECT_TRUE(bannerView->ActiveSelf());
  EXPECT_TRUE(BannerProxy::IsCached());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();

  proxy->Open();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "org.slingshot.pocketcastles");
  EXPECT_EQ(Count("analytics", R"("name":"Banner","params":{"game":"Pocket Castles"})"), 1u);
}

// The same failure has two outcomes. With nothing held the view is hidden, since there is nothing
// to show; with a banner held from an earlier fetch the view comes back and listeners are not
// called again.
TEST_F(BannerProxyTest, AFailedRequestShowsTheViewExactlyWhenABannerIsHeld) {
  server.SetFault("banner", {FaultKind::HttpError, 500});
  BuildBannerOnly(Url("/banner"));
  ASSERT_TRUE(Fetched(1, 0));
  Frames(1);
  EXPECT_FALSE(bannerView->ActiveSelf());
  EXPECT_FALSE(BannerProxy::IsCached());
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();

  server.SetFault("banner", {});
  proxy->CacheBanner();
  ASSERT_TRUE(Fetched(2, 1));
  Frames(1);
  // The good fetch has just shown the view; hiding it here makes the 503 round prove that a
  // failure turns it on again.
  bannerView->SetActive(false);
  server.SetFault("banner", {FaultKind::HttpError, 503});
  proxy->CacheBanner();
  ASSERT_TRUE(Fetched(3, 1));
  Frames(1);
  EXPECT_TRUE(bannerView->ActiveSelf());
  EXPECT_EQ(updates.size(), 1u);
}

// The banner data is replaced as soon as the POST is answered, before the icon arrives. When the
// icon then fails with 404, Open already leads to Tiny Tanks while the view still shows Pocket
// Castles.
TEST_F(BannerProxyTest, AFailedIconKeepsTheNewBannerForOpenWhileTheViewShowsTheOld) {
  BuildBannerOnly(Url("/banner"));
  ASSERT_TRUE(Fetched(1, 1));
  Frames(1);
  // There is no remote manager here to write the label, so a marker text is put in; a change to it
  // would mean the failed round had touched the view.
  label->Value = "shown: Pocket Castles";
  server.SetBanner({{"name", "Tiny Tanks"}, {"iconUrl", Url("/icon.png")}, {"packageId", "org.slingshot.tinytanks"}});
  server.SetFault("icon", {FaultKind::HttpError, 404});
  proxy->CacheBanner();
  ASSERT_TRUE(Fetched(2, 2));
  Frames(1);
  EXPECT_EQ(updates.size(), 1u);
  EXPECT_EQ(label->Value, "shown: Pocket Castles");
  EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  proxy->Open();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "org.slingshot.tinytanks");
  EXPECT_EQ(Count("analytics", R"("game":"Tiny Tanks")"), 1u);
}

TEST_F(BannerProxyTest, TheHeldBannerOutlivesASceneLoad) {
  EXPECT_FALSE(BannerProxy::IsCached());
  BuildBannerOnly(Url("/banner"));
  ASSERT_TRUE(Fetched(1, 1));
  host->UnloadScene();
  Frames(1);
  // The second scene gets an empty address, so the banner found below can only be the one held
  // from the first scene.
  BuildBannerOnly("");
  Frames(2);
  EXPECT_TRUE(BannerProxy::IsCached());
  EXPECT_EQ(BannerProxy::Held()->name.value_or(""), "Pocket Castles");
}

TEST_F(BannerProxyTest, WithoutAConfigurationTheStartLogsAndFetchesNothing) {
  // Calls BuildScene directly, which leaves the configuration unset. This relies on the static
  // configuration of earlier tests being gone.
  BuildScene(Url("/banner"), false);
  Frames(5);
  EXPECT_EQ(log.errors, std::vector<std::string>{"BannerConfig not set!"});
  EXPECT_EQ(server.Requests().size(), 0u);
}

struct BadAnswer {
  const char* name;
  std::function<void(ServicesServer&, const std::string& base)> arrange;
  // Set for the case where the address itself is bad. That case has nothing to arrange on the
  // server, so its function is empty and has to be tested before it is called.
  bool bannerUrlIsFtp = false;
};

TEST_F(BannerProxyTest, EachBadAnswerIsOneErrorLineAndTheGameGoesOn) {
  const BadAnswer cases[] = {
      {"garbage JSON", [](ServicesServer& s, const std::string&) { s.SetFault("banner", {FaultKind::BadJson}); }},
      {"a JSON array", [](ServicesServer& s, const std::string&) { s.SetFault("banner", {FaultKind::JsonArray}); }},
      {"a body over the cap", [](ServicesServer& s, const std::string&) { s.SetFault("banner", {FaultKind::Oversized}); }},
      {"a huge image", [](ServicesServer& s, const std::string&) { s.SetFault("icon", {FaultKind::HugeImage}); }},
      {"a file:// icon", [](ServicesServer& s, const std::string&) {
         s.SetBanner({{"name", "X"}, {"iconUrl", "file:///etc/passwd"}, {"packageId", "x"}});
       }},
      {"an ftp:// banner URL", {}, true},
      {"a name that is no text", [](ServicesServer& s, const std::string& base) {
         s.SetBanner({{"name", 7}, {"iconUrl", base + "/icon.png"}});
       }},
      {"a name of 30,000 letters", [](ServicesServer& s, const std::string& base) {
         s.SetBanner({{"name", std::string(30000, 'W')}, {"iconUrl", base + "/icon.png"}, {"packageId", "x"}});
       }},
      {"an answer nested 400,000 deep", [](ServicesServer& s, const std::string&) {
         s.SetFault("banner", {FaultKind::Body, 200, 0, std::string(400000, '[') + std::string(400000, ']')});
       }},
  };
  BuildBannerOnly("");
  Frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    if (c.arrange) c.arrange(server, server.BaseUrl());
    proxy->Url = c.bannerUrlIsFtp ? "ftp://127.0.0.1:" + std::to_string(server.Port()) + "/banner" : Url("/banner");
    proxy->CacheBanner();
    EXPECT_TRUE(RunUntil([&] { return !log.errors.empty() && HttpClient::Instance()->InFlight() == 0; }));
    RunFor(0.05);
    EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
    EXPECT_TRUE(updates.empty());
    server.SetFault("banner", {});
    server.SetFault("icon", {});
    server.SetBanner(nlohmann::json{{"name", "Pocket Castles"}, {"iconUrl", Url("/icon.png")}, {"packageId", "p"}});
  }
}

TEST_F(BannerProxyTest, AWideAnswerNearTheCapIsReadWhole) {
  // The banner's members after 50,000 others of no use to us: about 900 KB.
  std::string body = "{";
  for (int i = 0; i < 50000; ++i) body += "\"extra" + std::to_string(i) + "\":[1,2],";
  body += R"("name":"Pocket Castles","iconUrl":")" + Url("/icon.png") + R"(","packageId":"org.far.away"})";
  server.SetFault("banner", {FaultKind::Body, 200, 0, body});
  BuildBannerOnly(Url("/banner"));
  ASSERT_TRUE(Fetched(1, 1));
  Frames(1);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].second, "Pocket Castles");
  ASSERT_NE(BannerProxy::Held(), nullptr);
  EXPECT_EQ(BannerProxy::Held()->packageId, "org.far.away");
}

TEST_F(BannerProxyTest, ASlowServerDoesNotHoldTheFrames) {
  server.SetFault("banner", {FaultKind::Slow, 500, 2000});
  BuildBannerOnly(Url("/banner"));
  uint64_t before = host->GetClock().FrameCount();
  Frames(100);  // would take two seconds if a frame waited for the answer
  EXPECT_EQ(host->GetClock().FrameCount() - before, 100u);
  // The request is still open after 100 frames, which shows that the frames ran while the answer
  // was pending.
  EXPECT_EQ(HttpClient::Instance()->InFlight(), 1u);
  EXPECT_TRUE(updates.empty());
}
}  // namespace
