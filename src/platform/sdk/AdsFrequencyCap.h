#pragma once
// How often the advertising service lets an interstitial show, as a real service's frequency
// cap does: none in a run's first few requests, then a gap of requests and of seconds after
// each one shown. The game asks at every level end; the rules come from the remote settings
// (docs/services.md), so they can be tuned without a release.
class RuntimeConfig;

struct AdsCapRules {
  static constexpr const char* FreeRequestsKey = "adsFreeLevelEnds";
  static constexpr const char* RequestsApartKey = "adsLevelEndsApart";
  static constexpr const char* SecondsApartKey = "adsSecondsApart";

  // A new player's first three levels end without an advert: they have not decided yet
  // whether to keep the game.
  int FreeRequests = 3;
  // At most one advert every second level end.
  int RequestsApart = 2;
  // And at most one in 90 seconds of real time, however short the levels are.
  double SecondsApart = 90;

  // The defaults above, each replaced by its remote value when the configuration has one
  // (negative values count as 0). Null: the defaults.
  static AdsCapRules From(const RuntimeConfig* config);
};

class AdsFrequencyCap {
 public:
  // Counts a request made at `now` (seconds of real time) and says whether it may show.
  bool Request(const AdsCapRules& rules, double now);
  // The request let through was shown: the next gaps are measured from it. A request let
  // through but not shown (nothing loaded) leaves the gaps as they were.
  void Shown(double now);

 private:
  int _requests = 0;
  int _shownAtRequest = 0;  // 0: none shown yet
  double _shownAt = 0;
};
