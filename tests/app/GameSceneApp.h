#pragma once
// A test that runs the game's own program in this process on the game scene, from the project
// folder (the scene names its levels as content/levels/), one frame at a time, so that it can
// look into the scene between frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "tests/common/TestHost.h"

class GameSceneApp : public ::testing::Test {
 protected:
  GameSceneApp() : _was(std::filesystem::current_path()) { std::filesystem::current_path(SLINGSHOT_SOURCE_DIR); }
  ~GameSceneApp() override {
    app.reset();
    std::filesystem::current_path(_was);
  }

  // Starts headless in `level` (0: the start screen); `more` sets further options.
  void Start(int level, const std::function<void(AppOptions&)>& more = {}) {
    AppOptions o;
    o.headless = true;
    o.scene = "content/scenes/game.json";
    o.dataDir = (dir.Path() / "data").string();
    o.level = level;
    if (more) more(o);
    app = std::make_unique<GameApp>(o);
    std::string error;
    ASSERT_TRUE(app->Start(error)) << error;
  }
  bool Frames(int n) {
    for (int i = 0; i < n; ++i)
      if (!app->StepFrame()) return false;
    return true;
  }

  TempDir dir;
  LogCapture log;
  std::unique_ptr<GameApp> app;

 private:
  std::filesystem::path _was;
};
