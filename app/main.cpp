// slingshot: the game's command line.
#include <cstdio>

#include "ButtonWalker.h"
#include "GameApp.h"
#include "LevelValidator.h"
#include "Log.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (int code = ParseAppOptions(argc, argv, options); code >= 0) return code;
  std::string error;
  if (!ResolveContent(options, error)) {
    Log::Error(error);
    return 1;
  }
  if (options.validateLevels) return RunLevelValidation(options);
  if (options.demo) return RunDemo(options);
  if (options.settleLevels) return RunSettleCheck(options);
  if (options.walkButtons) return RunButtonWalk(options);
  GameApp app(options);
  if (!app.Start(error)) return 1;
  return options.headless ? app.RunHeadless() : app.RunWindowed();
}
