// slingshot: the game's command line.
#include <cstdio>

#include "GameApp.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (int code = ParseAppOptions(argc, argv, options); code >= 0) return code;
  if (!options.headless) {
    std::fprintf(stderr, "slingshot: this build has no window yet; run it with --headless\n");
    return 2;
  }
  GameApp app(options);
  std::string error;
  if (!app.Start(error)) return 1;
  return app.RunHeadless();
}
