// slingshot: the game's command line.
#include <csignal>
#include <cstdio>
#include <memory>

#include "app/ButtonWalker.h"
#include "app/GameApp.h"
#include "app/ReplayExport.h"
#include "app/ValidatorCommands.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) a write fails with EFBIG, which the store and the
  // spool report as they do a full disk; left to its default, the signal would end the game
  // without a word in the middle of a write.
  std::signal(SIGXFSZ, SIG_IGN);
  AppOptions options;
  if (int code = ParseAppOptions(argc, argv, options); code >= 0) return code;
  std::string error;
  if (!ResolveContent(options, error)) {
    Log::Error(error);
    return 1;
  }
  if (options.validateLevels) return options.progress ? RunLevelProof(options) : RunLevelValidation(options);
  if (options.demo) return RunDemo(options);
  if (options.settleLevels) return RunSettleCheck(options);
  if (options.walkButtons) return RunButtonWalk(options);
  if (!options.exportGif.empty()) return RunReplayExport(options);
  // On the heap: in a browser the frame loop goes on after main has left.
  auto app = std::make_unique<GameApp>(options);
  if (!app->Start(error)) return 1;
  return options.headless ? app->RunHeadless() : app->RunWindowed();
}
