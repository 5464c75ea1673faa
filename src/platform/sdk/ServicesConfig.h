#pragma once
// Where the game's services are, read from the services configuration (`--config FILE`):
//
//   { "remoteConfigUrl": "http://127.0.0.1:8790/remote",
//     "collectorUrl": "http://127.0.0.1:8790/collect",
//     "scoreServer": "http://127.0.0.1:8791",
//     "store": { "gameId": "org.slingshot.game", "pageUrl": "https://store.example/app?id=" },
//     "ads": { "fill": true, "loadSeconds": 0.5, "closeAfterSeconds": 3, "frequencyCap": true } }
//
// Every member may be left out; without a file the game runs offline.
#include <string>

struct StoreSettings {
  std::string GameId = "org.slingshot.game";
  // The store page of an application is this followed by its identifier.
  std::string PageUrl = "https://play.google.com/store/apps/details?id=";
};

struct AdsSettings {
  bool Fill = true;              // whether a requested advert becomes ready
  float LoadSeconds = 0.5f;      // game time from a request to ready
  float CloseAfterSeconds = 3;   // headless: the house advert closes itself after this
  bool FrequencyCap = true;      // false: every request may show one (tests that walk to the advert)
  // Not read from the file: the program sets it when a services configuration was loaded.
  // Without one the game plays offline, and an offline advertising service has no fill.
  bool Online = false;
};

struct ServicesConfig {
  std::string RemoteConfigUrl;  // empty: no remote settings
  std::string CollectorUrl;     // empty: analytics stay in the spool
  std::string ScoreServer;      // the score server's address; empty: boards and sharing are offline
  StoreSettings Store;
  AdsSettings Ads;

  // False with `error` ("where: what") when the file cannot be read or is not as above.
  static bool Load(const std::string& file, ServicesConfig& out, std::string& error);
  static bool Parse(const std::string& text, ServicesConfig& out, std::string& error);
};
