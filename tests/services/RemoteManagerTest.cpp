#include "game/meme/MlgMasterRace.h"
#include "platform/core/RemoteConfigStatus.h"
#include "tests/services/ServicesScene.h"

namespace {
class RemoteManagerTest : public ServicesTest {
 protected:
  bool Settled() {
    return RunUntil([&] {
      auto s = RemoteConfigStatus::Latest();
      return (s == RemoteRequestStatus::Success || s == RemoteRequestStatus::Failed) &&
             HttpClient::Instance()->InFlight() == 0;
    });
  }
  // The first round builds the scene, which signs in and fetches; later rounds fetch again by
  // hand, signed in from the first.
  bool FetchRound() {
    if (!manager) BuildScene();
    else RemoteConfig::Instance()->FetchConfigs({}, {});
    return Settled();
  }
};

// The scene is built with an empty banner address, so the address found on the proxy afterwards
// must come from the remote configuration.
TEST_F(RemoteManagerTest, AppliesTheRemoteSwitchAndBannerAddressThenShowsTheBanner) {
  BuildScene();
  // Building the scene sends nothing yet: the manager's start step runs with the first frame.
  EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::None);
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/icon.png") == 1 && HttpClient::Instance()->InFlight() == 0; }));
  Frames(1);
  EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::Success);
  EXPECT_TRUE(MlgMasterRace::MlgEnabled);
  EXPECT_EQ(proxy->Url, Url("/banner"));
  EXPECT_EQ(label->Value, "POCKET CASTLES");
  EXPECT_FALSE(icon->Texture.empty());
  EXPECT_NE(TextureRegistry::Find(icon->Texture), nullptr);
  EXPECT_TRUE(bannerView->ActiveSelf());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
  EXPECT_EQ(Count("remote", "\"status\":\"pending\""), 1u);
  EXPECT_EQ(Count("remote", "\"status\":\"success\""), 1u);

  // The fetch names the environment and carries both attribute records.
  for (const auto& r : server.Requests()) {
    // The other requests, for initialisation, sign-in, banner and icon, have bodies of their own.
    if (r.Path != "/remote/v1/config") continue;
    EXPECT_EQ(r.Body, R"({"app":{"bannerUrl":null,"mlg":false},"environment":"production","user":{}})");
  }
  EXPECT_EQ(server.CountRequests("/remote/v1/init"), 1u);
  EXPECT_EQ(server.CountRequests("/remote/v1/auth/anonymous"), 1u);
}

// Calls the handler directly, with no fetch or frame. In UTF-8 é is the bytes C3 A9 and É is C3
// 89, so changing only ASCII letters would give "CAFé üBER".
TEST_F(RemoteManagerTest, TheBannerNameIsShownInCapitalsOfItsOwnScript) {
  BuildScene();
  manager->OnBannerUpdated(Texture2D{}, "Café Über");
  EXPECT_EQ(label->Value, "CAFÉ ÜBER");
}

// A key the answer lacks resets its setting instead of leaving it alone: the switch goes from true
// to false and the proxy's address from a working one to empty. The unrelated key "other" shows
// that the configuration did arrive.
TEST_F(RemoteManagerTest, MissingKeysGiveTheDefaults) {
  server.SetRemoteConfig(nlohmann::json::object({{"other", 3}}));
  MlgMasterRace::MlgEnabled = true;  // what an earlier scene may have left
  BuildScene(Url("/banner"));
  ASSERT_TRUE(Settled());
  Frames(2);
  EXPECT_FALSE(MlgMasterRace::MlgEnabled);
  EXPECT_EQ(proxy->Url, "");
  EXPECT_EQ(RemoteManager::CachedConfig()->GetInt("other"), 3);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(RemoteManagerTest, ALaterSceneLoadAppliesTheCachedConfigurationWithoutAFetch) {
  BuildScene();
  ASSERT_TRUE(Settled());
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/icon.png") == 1 && HttpClient::Instance()->InFlight() == 0; }));
  host->UnloadScene();
  Frames(1);
  // Cleared between the scenes, so that it can be true again only if the second scene applied the
  // cached configuration.
  MlgMasterRace::MlgEnabled = false;
  BuildScene();
  Frames(1);  // the start step of the new scene
  EXPECT_TRUE(MlgMasterRace::MlgEnabled);
  EXPECT_EQ(proxy->Url, Url("/banner"));
  // The banner itself is fetched again by the new scene, its second request, while the
  // configuration and initialisation counts stay at one.
  ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/banner") == 2 && HttpClient::Instance()->InFlight() == 0; }));
  RunFor(0.05);
  EXPECT_EQ(server.CountRequests("/remote/v1/config"), 1u);
  EXPECT_EQ(server.CountRequests("/remote/v1/init"), 1u);
}

TEST_F(RemoteManagerTest, AFailedInitialisationMakesNoFetch) {
  server.SetFault("init", {FaultKind::HttpError, 500});
  BuildScene();
  // Waits for the error line instead of Settled, because no fetch is made and the status therefore
  // stays None.
  ASSERT_TRUE(RunUntil([&] { return !log.errors.empty(); }));
  RunFor(0.1);
  EXPECT_EQ(server.CountRequests("/remote/v1/config"), 0u);
  EXPECT_EQ(server.CountRequests("/remote/v1/auth/anonymous"), 0u);
  EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::None);
  EXPECT_FALSE(MlgMasterRace::MlgEnabled);
  ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
  EXPECT_NE(log.errors[0].find("REMOTE: [initialisation"), std::string::npos) << log.errors[0];
}

struct BadConfig {
  const char* name;
  Fault fault;
};

TEST_F(RemoteManagerTest, ABadFetchAnswerIsOneErrorAndLeavesTheSwitchOff) {
  const BadConfig cases[] = {{"garbage JSON", {FaultKind::BadJson}},
                             {"a JSON array", {FaultKind::JsonArray}},
                             {"a body over the cap", {FaultKind::Oversized}},
                             {"an HTTP error", {FaultKind::HttpError, 502}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    server.SetFault("config", c.fault);
    ASSERT_TRUE(FetchRound());
    EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::Failed);
    EXPECT_FALSE(MlgMasterRace::MlgEnabled);
    EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  }
}

// A fetch answer of about 720 KB: the switch among 60,000 other settings.
std::string WideConfig() {
  std::string text = R"({"config":{"mlg":true)";
  for (int i = 0; i < 60000; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
  return text + "}}";
}

// Nested `depth` deep, inside the config object.
std::string DeepConfig(int depth) {
  return R"({"config":{"mlg":true,"x":)" + std::string(static_cast<size_t>(depth), '[') +
         std::string(static_cast<size_t>(depth), ']') + "}}";
}

TEST_F(RemoteManagerTest, AnAnswerUpToTheCapIsReadWhateverItsShape) {
  const struct {
    const char* name;
    std::string body;
    bool applied;
    const char* errorHas;
    size_t settings;  // how many the configuration has after it
  } cases[] = {
      {"60,000 settings", WideConfig(), true, "", 60001},
      {"nested 400,000 deep", DeepConfig(400000), false, "nested 400002 deep, past the limit of 512", 60001},
      {"nested to the limit", DeepConfig(510), true, "", 1},  // a list has no typed read: left out
      {"brackets in a text", R"({"config":{"mlg":true,"x":")" + std::string(400000, '[') + R"("}})", true, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    server.SetFault("config", {FaultKind::Body, 200, 0, c.body});
    ASSERT_TRUE(FetchRound());
    const RuntimeConfig& config = RemoteConfig::Instance()->AppConfig();
    if (c.applied) {
      EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::Success);
      EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
      EXPECT_TRUE(config.GetBool("mlg"));
      EXPECT_EQ(config.GetInt("k59999", -1), c.settings > 60000 ? 59999 : -1);
    } else {
      EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::Failed);
      ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
      EXPECT_NE(log.errors[0].find(c.errorHas), std::string::npos) << log.errors[0];
    }
    EXPECT_EQ(config.Count(), c.settings);
  }
  // A failed fetch after a good one keeps the good configuration.
  server.SetFault("config", {FaultKind::Body, 200, 0, DeepConfig(400000)});
  ASSERT_TRUE(FetchRound());
  EXPECT_TRUE(RemoteConfig::Instance()->AppConfig().GetBool("mlg"));
  EXPECT_EQ(RemoteConfig::Instance()->AppConfig().GetString("x"), std::string(400000, '['));
}

class OfflineTest : public ServicesTest {
 protected:
  // Gives RemoteConfig an empty address in place of the loopback one. The status still ends as
  // Failed, but playing offline is a normal state, so no error is logged and no request reaches
  // the server.
  OfflineTest() : ServicesTest(false) {}
};

TEST_F(OfflineTest, WithoutAnEndpointTheGamePlaysOfflineWithoutErrors) {
  BuildScene();
  Frames(10);
  EXPECT_EQ(RemoteConfigStatus::Latest(), RemoteRequestStatus::Failed);
  EXPECT_FALSE(MlgMasterRace::MlgEnabled);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}
}  // namespace
