// The services configuration: what a good file sets, and that each bad file is one error line
// naming the file and the member, after which the game plays offline.
#include "platform/sdk/ServicesConfig.h"

#include "app/AppServices.h"
#include "platform/sdk/AnalyticsUpload.h"
#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/StoreKit.h"
#include "tests/common/TestHost.h"

namespace {
// Parsing fills in only the members the text names. With {"store":{"gameId":"a.b"}} the identifier
// changes and the page address of the same section keeps its default.
TEST(ServicesConfigTest, GoodFilesSetWhatTheyNameAndLeaveTheRest) {
  // Kept for comparison, so the checks hold whatever the built-in values are.
  ServicesConfig defaults;
  struct Case {
    const char* name;
    const char* text;
    std::function<void(const ServicesConfig&)> check;
  } cases[] = {
      {"empty object", "{}",
       [&](const ServicesConfig& c) {
         EXPECT_EQ(c.RemoteConfigUrl, "");
         EXPECT_EQ(c.CollectorUrl, "");
         EXPECT_EQ(c.Store.GameId, defaults.Store.GameId);
         EXPECT_EQ(c.Ads.Fill, defaults.Ads.Fill);
       }},
      {"everything",
       R"({"remoteConfigUrl":"http://127.0.0.1:1/remote","collectorUrl":"http://127.0.0.1:1/collect",
           "store":{"gameId":"org.example.game","pageUrl":"https://store.example/?id="},
           "ads":{"fill":false,"loadSeconds":2,"closeAfterSeconds":0.5}})",
       [](const ServicesConfig& c) {
         EXPECT_EQ(c.RemoteConfigUrl, "http://127.0.0.1:1/remote");
         EXPECT_EQ(c.CollectorUrl, "http://127.0.0.1:1/collect");
         EXPECT_EQ(c.Store.GameId, "org.example.game");
         EXPECT_EQ(c.Store.PageUrl, "https://store.example/?id=");
         EXPECT_FALSE(c.Ads.Fill);
         EXPECT_FLOAT_EQ(c.Ads.LoadSeconds, 2);
         EXPECT_FLOAT_EQ(c.Ads.CloseAfterSeconds, 0.5f);
       }},
      {"part of a section", R"({"store":{"gameId":"a.b"}})",
       [&](const ServicesConfig& c) {
         EXPECT_EQ(c.Store.GameId, "a.b");
         EXPECT_EQ(c.Store.PageUrl, defaults.Store.PageUrl);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServicesConfig config;
    std::string error;
    // Stops the test on failure, since the check would otherwise read a configuration that was not
    // properly filled.
    ASSERT_TRUE(ServicesConfig::Parse(c.text, config, error)) << error;
    c.check(config);
  }
}

TEST(ServicesConfigTest, EachBadFileIsOneErrorLineAndTheGamePlaysOffline) {
  struct Case {
    const char* name;
    const char* text;  // null: no such file
    const char* error;
  } cases[] = {
      {"missing file", nullptr, "cannot be read"},
      {"not JSON", "{\"remoteConfigUrl\": ", "not JSON"},
      {"an array", "[]", "the configuration: must be an object"},
      {"unknown member", R"({"remoteConfigURL":"http://127.0.0.1:1/remote"})", "unknown member 'remoteConfigURL'"},
      {"wrong type", R"({"collectorUrl":8790})", "collectorUrl: wrong type"},
      {"section not an object", R"({"store":"org.example"})", "store: must be an object"},
      {"unknown member in a section", R"({"ads":{"fil":true}})", "ads: unknown member 'fil'"},
      {"negative time", R"({"ads":{"loadSeconds":-1}})", "ads.loadSeconds: wrong type"},
      {"flag as text", R"({"ads":{"fill":"yes"}})", "ads.fill: wrong type"},
      // A good endpoint next to a bad member is not half used.
      {"good and bad", R"({"remoteConfigUrl":"http://127.0.0.1:1/remote","store":{"gameId":1}})",
       "store.gameId: wrong type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file =
        c.text ? dir.Write("services.json", c.text) : (dir.Path() / "absent.json").string();
    LogCapture log;
    Host host;
    AddServiceSystems(host, file, (dir.Path() / "analytics.jsonl").string(), dir.Path().string(), true);
    ASSERT_EQ(log.errors.size(), 1u) << log.AllErrors();
    const std::string& line = log.errors[0];
    EXPECT_EQ(line.rfind("SERVICES: [" + file + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
    EXPECT_NE(line.find("playing offline"), std::string::npos) << line;
    // Offline: no endpoint, no upload, the built-in store identifier.
    EXPECT_EQ(host.GetSystem<AnalyticsUpload>(), nullptr);
    EXPECT_EQ(StoreKit::ApplicationId(), ServicesConfig{}.Store.GameId);
    host.RunFrame(1.0 / 60);
    EXPECT_EQ(log.errors.size(), 1u) << log.AllErrors();
  }
}
}  // namespace
