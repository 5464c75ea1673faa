// slingshot: the game's command line.
#include <cstdio>

#include "GameApp.h"

int main(int argc, char** argv) {
  AppOptions options;
  if (int code = ParseAppOptions(argc, argv, options); code >= 0) return code;
  GameApp app(options);
  std::string error;
  if (!app.Start(error)) return 1;
  return options.headless ? app.RunHeadless() : app.RunWindowed();
}
