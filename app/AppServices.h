#pragma once
// Adds the game's services to a host: HTTP, remote configuration, the store kit, the
// advertising stand-in with the queue that brings its listener calls to the main thread, and
// the analytics upload when a collector is configured.
#include <string>

#include "platform/core/Host.h"

// `configFile` is the services configuration (empty: offline); `spoolFile` the analytics
// spool ("" when events are not kept). A bad configuration is one error line, and the game
// plays offline.
void AddServiceSystems(Host& host, const std::string& configFile, const std::string& spoolFile, bool headless);
