#include "ads/AdManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/sdk/HouseAdvert.h"
#include "tests/services/ServicesScene.h"

namespace {
class AdManagerTest : public ServicesTest {
 protected:
  // Tests call this themselves, before using Sdk() or AdManager::Instance(). Thirty frames are
  // half a second at 60 a second, enough for the load of 0.2 s.
  void Build() {
    host->CreateObject("Ads")->AddComponent<AdManager>();
    Frames(30);  // the start step initialises the SDK; the first interstitial loads in 0.2 s
  }
  AdsSdk& Sdk() { return *AdsSdk::Instance(); }
  // The params are matched as text, so they must be written just as the trace writes them, without
  // spaces.
  size_t Ads(std::string_view params) const { return Count("analytics", std::string(R"("name":"Ads","params":)") + std::string(params)); }
};

TEST_F(AdManagerTest, AnInterstitialOneSecondAfterTheResultMutesCountsAndUnmutesOnClose) {
  Build();
  ASSERT_TRUE(Sdk().CanShow(AdInterstitial));
  AdManager::Instance()->ShowInterstitial(1.0f);
  // The delay of one second is 60 frames. After 58 the advert must not be up yet, and after 62 it
  // must be, which leaves two frames of slack on either side.
  Frames(58);
  EXPECT_FALSE(Sdk().IsShowing());
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  Frames(4);
  ASSERT_TRUE(Sdk().IsShowing());
  EXPECT_NE(host->FindAny(HouseAdvert::ObjectName), nullptr);
  Frames(1);  // the listener's work reaches the main thread at the next frame's start
  EXPECT_EQ(AudioListener::Volume(), 0.0f);
  EXPECT_EQ(Ads(R"({"interstitial":"Impressions"})"), 1u);

  Sdk().Click();
  Frames(2);
  EXPECT_EQ(Ads(R"({"interstitial":"Clicks"})"), 1u);
  // A click on the advert is counted but doesn't close it, so the sound stays muted until the
  // close button is used.
  EXPECT_EQ(AudioListener::Volume(), 0.0f);

  Frames(static_cast<int>(HouseAdvert::CloseDelay * 60));  // the countdown
  host->FindAny("HouseAdvert/Panel/Card/Close")->GetComponent<Button>()->Click();
  Frames(2);
  EXPECT_FALSE(Sdk().IsShowing());
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AdManagerTest, TheAdvertsInterfaceIsBuiltOnceAndServesEveryLaterAdvert) {
  Build();
  SceneObject* first = nullptr;
  for (int advert = 0; advert < 3; ++advert) {
    SCOPED_TRACE(advert);
    // Waits up to 120 frames, or two seconds, and stops as soon as an advert is ready. The limit
    // makes a load that never finishes fail the assertion below instead of hanging.
    for (int i = 0; i < 120 && !Sdk().CanShow(AdInterstitial); ++i) Frames(1);  // the next one loads
    ASSERT_TRUE(Sdk().CanShow(AdInterstitial));
    AdManager::Instance()->ShowInterstitial(0);
    Frames(2);
    ASSERT_TRUE(Sdk().IsShowing());
    SceneObject* root = host->FindAny(HouseAdvert::ObjectName);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ActiveInHierarchy());
    // The first round remembers the root object; later rounds must find that same object. This
    // works because closing only deactivates it, so the pointer stays good between adverts.
    if (!first) first = root;
    EXPECT_EQ(root, first) << "built again";
    Frames(static_cast<int>(HouseAdvert::CloseDelay * 60));
    host->FindAny("HouseAdvert/Panel/Card/Close")->GetComponent<Button>()->Click();
    Frames(2);
    EXPECT_FALSE(Sdk().IsShowing());
    EXPECT_FALSE(root->ActiveInHierarchy()) << "hidden between adverts";
  }
  EXPECT_EQ(Ads(R"({"interstitial":"Impressions"})"), 3u);
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AdManagerTest, TheAdvertIsACardOfOurGameThatClosesOnlyAfterItsCountdown) {
  Build();
  AdManager::Instance()->ShowInterstitial(0);
  Frames(2);
  ASSERT_TRUE(Sdk().IsShowing());
  // Pictures everywhere: the card, the game's picture and the close button; and its name.
  for (const char* path : {"HouseAdvert/Panel/Card", "HouseAdvert/Panel/Card/Picture", "HouseAdvert/Panel/Card/Close"}) {
    const Image* image = host->FindAny(path)->GetComponent<Image>();
    ASSERT_NE(image, nullptr) << path;
    EXPECT_FALSE(image->Sprite.File.empty()) << path;
  }
  EXPECT_EQ(host->FindAny("HouseAdvert/Panel/Card/Name")->GetComponent<Text>()->Value, "POCKET CASTLES");

  SceneObject* close = host->FindAny("HouseAdvert/Panel/Card/Close");
  const Text* countdown = host->FindAny("HouseAdvert/Panel/Card/Countdown")->GetComponent<Text>();
  EXPECT_FALSE(close->ActiveInHierarchy()) << "no close button during the countdown";
  EXPECT_EQ(countdown->Value, "2");
  // Clicked directly, since the button is still hidden and a player could not reach it. The advert
  // itself has to ignore the early close.
  close->GetComponent<Button>()->Click();
  Frames(2);
  EXPECT_TRUE(Sdk().IsShowing()) << "a close before the countdown ends does nothing";
  Frames(60);
  EXPECT_EQ(countdown->Value, "1");
  Frames(60);
  EXPECT_TRUE(close->ActiveInHierarchy());
  EXPECT_FALSE(countdown->Owner().ActiveInHierarchy());
  close->GetComponent<Button>()->Click();
  Frames(2);
  EXPECT_FALSE(Sdk().IsShowing());
  EXPECT_TRUE(log.errors.empty()) << log.AllErrors();
}

TEST_F(AdManagerTest, HeadlessTheAdvertClosesItself) {
  Build();
  AdManager::Instance()->MakeAds();
  Frames(62);
  ASSERT_TRUE(Sdk().IsShowing());
  // Nobody clicks close here: within these 182 frames the advert has to end by itself and give the
  // sound back.
  Frames(3 * 60 + 2);
  EXPECT_FALSE(Sdk().IsShowing());
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AdManagerTest, TwoResultsMakeTwoChecksEachAgainstTheSdkAtThatMoment) {
  Build();
  AdManager::Instance()->ShowInterstitial(1.0f);
  AdManager::Instance()->ShowInterstitial(1.0f);
  Frames(64);
  // Both reach the SDK, which counts every request for its frequency cap: the first showed
  // the one ready advert, the second found none ready.
  EXPECT_EQ(Count("ad", R"("call":"showInterstitial")"), 2u);
  EXPECT_EQ(Count("ad", R"("event":"interstitialShowFailed")"), 1u);
  EXPECT_EQ(Ads(R"({"interstitial":"Impressions"})"), 1u);
}

TEST_F(AdManagerTest, RewardedVideoAndBannerEventsNeverReachIt) {
  Build();
  AdManager::Instance()->ShopV4VC();
  Sdk().Initialize(AdManager::AppKey, AdRewardedVideo | AdBanner);
  Frames(30);
  Sdk().Show(AdRewardedVideo);
  Sdk().Show(AdBanner);
  Frames(4 * 60);
  // This shows that video events really were raised; without it, the zero counts below would also
  // pass if nothing had happened.
  EXPECT_GT(Count("ad", R"("event":"videoShown")"), 0u);
  EXPECT_EQ(Count("analytics", R"("video")"), 0u);
  EXPECT_EQ(Count("analytics", R"("banner")"), 0u);
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

// The usual quick test settings with only Fill turned off, so nothing else differs from the other
// tests.
AdsSettings NoFill() {
  AdsSettings ads = ServicesTest::QuickAds();
  ads.Fill = false;
  return ads;
}

class NoFillTest : public ServicesTest {
 protected:
  NoFillTest() : ServicesTest(true, NoFill()) {}
};

TEST_F(NoFillTest, WithNoneReadyNothingIsShownAndTheFailedLoadIsCounted) {
  host->CreateObject("Ads")->AddComponent<AdManager>();
  Frames(30);
  AdManager::Instance()->ShowInterstitial(1.0f);
  Frames(70);
  EXPECT_FALSE(AdsSdk::Instance()->IsShowing());
  // The request reaches the SDK, which has none to show.
  EXPECT_EQ(Count("ad", R"("call":"showInterstitial")"), 1u);
  EXPECT_EQ(Count("ad", R"("event":"interstitialShowFailed")"), 1u);
  EXPECT_EQ(Count("analytics", R"("interstitial":"Impressions")"), 0u);
  EXPECT_EQ(Count("analytics", R"("name":"Ads","params":{"interstitial":"Failed"})"), 1u);
  EXPECT_EQ(AudioListener::Volume(), 1.0f);
  // And it tried loading again, which failed too.
  Frames(30);
  EXPECT_EQ(Count("analytics", R"("name":"Ads","params":{"interstitial":"Failed"})"), 2u);
}

TEST(AdsSdkKey, OnlyFortyEightLowercaseHexCharactersPass) {
  // Each bad key breaks a single rule: 47 and 49 characters miss the length, while the others have
  // 48 but use capitals or a "g", the first letter past the hex digits.
  const std::pair<std::string, bool> cases[] = {
      {AdManager::AppKey, true},
      {std::string(48, 'a'), true},
      {std::string(47, 'a'), false},
      {std::string(49, 'a'), false},
      {std::string(48, 'A'), false},
      {std::string(47, '0') + "g", false},
      {"", false},
  };
  for (const auto& [key, valid] : cases) EXPECT_EQ(AdsSdk::IsValidAppKey(key), valid) << key;
}

TEST(AdsSdkKey, AMalformedKeyTurnsAdvertsOffWithoutShowingTheKey) {
  LogCapture log;
  Host host;
  auto& sdk = host.AddSystem<AdsSdk>(AdsSettings{}, true);
  // This is exactly 48 characters long, so it passes the length rule and is refused for its
  // characters alone. Its first word is what the log is searched for.
  const std::string key = "secret-not-hex-0123456789abcdef0123456789abcdef0";
  EXPECT_FALSE(sdk.Initialize(key, AdInterstitial));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_EQ(log.errors[0].find("secret"), std::string::npos);
  EXPECT_FALSE(sdk.IsInitialized());
}
}  // namespace
