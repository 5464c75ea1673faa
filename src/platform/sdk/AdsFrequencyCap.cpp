#include "platform/sdk/AdsFrequencyCap.h"

#include <algorithm>

#include "platform/sdk/RemoteConfig.h"

AdsCapRules AdsCapRules::From(const RuntimeConfig* config) {
  AdsCapRules rules;
  if (!config) return rules;
  rules.FreeRequests = std::max(0, config->GetInt(FreeRequestsKey, rules.FreeRequests));
  rules.RequestsApart = std::max(0, config->GetInt(RequestsApartKey, rules.RequestsApart));
  rules.SecondsApart = std::max(0.0, config->GetFloat(SecondsApartKey, rules.SecondsApart));
  return rules;
}

bool AdsFrequencyCap::Request(const AdsCapRules& rules, double now) {
  ++_requests;
  if (_requests <= rules.FreeRequests) return false;
  if (_shownAtRequest == 0) return true;
  return _requests - _shownAtRequest >= rules.RequestsApart && now - _shownAt >= rules.SecondsApart;
}

void AdsFrequencyCap::Shown(double now) {
  _shownAtRequest = _requests;
  _shownAt = now;
}
