// The advertising service's frequency cap on its own: the rules as the remote settings give
// them (or the defaults), and which requests of a sequence may show.
#include "platform/sdk/AdsFrequencyCap.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdk/RemoteConfig.h"

namespace {
struct Case {
  const char* name;
  std::vector<std::pair<const char*, RemoteValue>> remote;  // none: no configuration arrived
  std::vector<double> requestsAt;                           // seconds of real time
  std::vector<bool> shows;                                  // each one let through is shown
};

TEST(AdsFrequencyCapTest, TheRemoteRulesOrTheDefaultsDecideWhichLevelEndsShowOne) {
  const std::vector<Case> cases = {
      {"defaults: three free, then two apart and 90 s apart",
       {},
       {10, 20, 30, 40, 50, 60, 140, 150, 250},
       {false, false, false, true, false, false, true, false, true}},
      {"remote: none free, every level end, no time gap",
       {{AdsCapRules::FreeRequestsKey, 0.0}, {AdsCapRules::RequestsApartKey, 1.0}, {AdsCapRules::SecondsApartKey, 0.0}},
       {1, 2, 3},
       {true, true, true}},
      {"remote: only the time gap, 30 s",
       {{AdsCapRules::FreeRequestsKey, 0.0}, {AdsCapRules::RequestsApartKey, 1.0}, {AdsCapRules::SecondsApartKey, 30.0}},
       {0, 10, 29, 30, 59, 61},
       {true, false, false, true, false, true}},
      {"remote values of the wrong type or below 0 count as the default or 0",
       {{AdsCapRules::FreeRequestsKey, std::string("none")}, {AdsCapRules::RequestsApartKey, -4.0},
        {AdsCapRules::SecondsApartKey, -1.0}},
       {1, 2, 3, 4, 5},
       {false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeConfig config;
    for (const auto& [key, value] : c.remote) config.Set(key, value);
    const AdsCapRules rules = AdsCapRules::From(c.remote.empty() ? nullptr : &config);
    AdsFrequencyCap cap;
    std::vector<bool> shows;
    for (double at : c.requestsAt) {
      shows.push_back(cap.Request(rules, at));
      if (shows.back()) cap.Shown(at);
    }
    EXPECT_EQ(shows, c.shows);
  }
}

// A request let through while nothing was loaded leaves the next one free to show.
TEST(AdsFrequencyCapTest, ARequestLetThroughButNotShownDoesNotCountAsShown) {
  AdsFrequencyCap cap;
  const AdsCapRules rules;
  for (int i = 1; i <= rules.FreeRequests; ++i) EXPECT_FALSE(cap.Request(rules, i));
  EXPECT_TRUE(cap.Request(rules, 10));  // nothing loaded: not shown
  EXPECT_TRUE(cap.Request(rules, 11));
  cap.Shown(11);
  EXPECT_FALSE(cap.Request(rules, 200));
}
}  // namespace
