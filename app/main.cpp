// slingshot: the game's command line.
#include <cstdio>

#include "GameApp.h"
#include "LevelValidator.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (int code = ParseAppOptions(argc, argv, options); code >= 0) return code;
  if (options.validateLevels) return RunLevelValidation(options);
  if (options.demo) return RunDemo(options);
  if (options.settleLevels) return RunSettleCheck(options);
  GameApp app(options);
  std::string error;
  if (!app.Start(error)) return 1;
  return options.headless ? app.RunHeadless() : app.RunWindowed();
}
