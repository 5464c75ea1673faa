#pragma once
// `slingshot --replay FILE --export OUT.gif`: the replay's last throw as an animated GIF.
#include "app/AppOptions.h"

int RunReplayExport(const AppOptions& options);
