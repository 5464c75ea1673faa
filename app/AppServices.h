#pragma once
// Adds the game's services to a host: HTTP, remote configuration, the store kit, the
// advertising stand-in with the queue that brings its listener calls to the main thread, and
// the analytics upload when a collector is configured, the score server's client when one is.
#include <string>

#include "platform/core/Host.h"

// `configFile` is the services configuration (empty: offline); `spoolFile` the analytics
// spool ("" when events are not kept); `dataDir` the data folder ("" when there is none: the
// player's identity and queued wins then last the run only). A bad configuration is one error line, and the game
// plays offline.
void AddServiceSystems(Host& host, const std::string& configFile, const std::string& spoolFile,
                      const std::string& dataDir, bool headless);
